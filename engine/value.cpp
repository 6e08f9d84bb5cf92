#include "engine/value.h"

#include "engine/scene_object.h"

namespace engine {

const char* ArgTypeName(ArgType t) {
    switch (t) {
        case ArgType::None:
            return "none";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::Bool:
            return "bool";
        case ArgType::String:
            return "string";
        case ArgType::Object:
            return "object";
    }
    return "none";
}

ArgType TypeOf(const Value& v) {
    switch (v.index()) {
        case 1:
            return ArgType::Int;
        case 2:
            return ArgType::Float;
        case 3:
            return ArgType::Bool;
        case 4:
            return ArgType::String;
        case 5:
            return ArgType::Object;
        default:
            return ArgType::None;
    }
}

std::string ValueToString(const Value& v) {
    switch (TypeOf(v)) {
        case ArgType::Int:
            return std::to_string(std::get<int>(v));
        case ArgType::Float:
            return std::to_string(std::get<float>(v));
        case ArgType::Bool:
            return std::get<bool>(v) ? "true" : "false";
        case ArgType::String:
            return std::get<std::string>(v);
        case ArgType::Object: {
            SceneObject* o = std::get<SceneObject*>(v);
            return o ? o->Path() : "null";
        }
        case ArgType::None:
            break;
    }
    return "";
}

}  // namespace engine
