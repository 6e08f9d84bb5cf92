// engine/value: argument values of operations called by name.
#pragma once

#include <string>
#include <variant>

namespace engine {

class SceneObject;

enum class ArgType { None, Int, Float, Bool, String, Object };

// One argument of an operation called by name (buttons, sliders, delayed
// calls, cutscene signals, the console).
using Value = std::variant<std::monostate, int, float, bool, std::string, SceneObject*>;

const char* ArgTypeName(ArgType t);
ArgType TypeOf(const Value& v);
std::string ValueToString(const Value& v);

}  // namespace engine
