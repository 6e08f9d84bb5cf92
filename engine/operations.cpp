/*
 * Runs a component's operation from its name and a single Value, so text from a console can reach
 * a C++ member function. CallOperation takes the table of the target's class from OperationsOf,
 * looks for an overload of exactly the argument's type, and failing that tries Convert against the
 * overloads in turn. Tables are shared by components with the same TypeName and stay until the
 * program ends. A call that finds nothing to run is logged and returns false.
 */
#include "engine/operations.h"

#include <cmath>
#include <map>
#include <optional>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/numbers.h"

namespace engine {

namespace detail {
void StartReturnedRoutine(Component& host, Routine r) { host.StartRoutine(std::move(r)); }
}  // namespace detail

const OperationTable::Operation* OperationTable::Find(std::string_view name, ArgType arg) const {
    for (const auto& op : ops_)
        if (op.name == name && op.arg == arg) return &op;
    return nullptr;
}

// The pointers lead into ops_, so a later Add to the same table may leave them dangling.
std::vector<const OperationTable::Operation*> OperationTable::Overloads(
    std::string_view name) const {
    std::vector<const Operation*> out;
    for (const auto& op : ops_)
        if (op.name == name) out.push_back(&op);
    return out;
}

const OperationTable& OperationsOf(const Component& c) {
    // References into a std::map survive later insertions, so a returned table stays valid while
    // other classes get theirs.
    static std::map<std::string, OperationTable, std::less<>> tables;
    auto it = tables.find(c.TypeName());
    if (it != tables.end()) return it->second;
    OperationTable& t = tables[std::string(c.TypeName())];
    // RegisterOperations only adds entries; it never touches the component's state.
    const_cast<Component&>(c).RegisterOperations(t);
    return t;
}

namespace {
// Lossless conversions between argument types; strings are what the console sends.
std::optional<Value> Convert(const Value& v, ArgType want) {
    ArgType have = TypeOf(v);
    if (have == want) return v;
    switch (want) {
        case ArgType::None:
            return std::nullopt;
        case ArgType::Float:
            if (have == ArgType::Int) return Value(static_cast<float>(std::get<int>(v)));
            if (have == ArgType::String) {
                float f = 0;
                if (ParseFloat32(std::get<std::string>(v), f)) return Value(f);
            }
            return std::nullopt;
        case ArgType::Int:
            // Floats are refused, even whole ones, and ParseInt32 turns down the text "3.0" too.
            if (have == ArgType::String) {
                int i = 0;
                if (ParseInt32(std::get<std::string>(v), i)) return Value(i);
            }
            return std::nullopt;
        case ArgType::Bool:
            if (have == ArgType::String) {
                const std::string& s = std::get<std::string>(v);
                if (s == "true" || s == "1") return Value(true);
                if (s == "false" || s == "0") return Value(false);
            }
            if (have == ArgType::Int) {
                int i = std::get<int>(v);
                // 2 or -1 is refused rather than taken as true.
                if (i == 0 || i == 1) return Value(i == 1);
            }
            return std::nullopt;
        case ArgType::String:
            if (have == ArgType::Int || have == ArgType::Float || have == ArgType::Bool)
                return Value(ValueToString(v));
            return std::nullopt;
        case ArgType::Object:
            if (have == ArgType::String) {
                Engine* e = Engine::CurrentOrNull();
                SceneObject* o = e ? e->Find(std::get<std::string>(v)) : nullptr;
                // Without a current engine or a matching object the conversion fails, so a null
                // object is not passed on.
                if (o) return Value(o);
            }
            return std::nullopt;
    }
    return std::nullopt;
}
}  // namespace

bool CallOperation(Component& target, std::string_view name, const Value& arg) {
    const OperationTable& table = OperationsOf(target);
    auto overloads = table.Overloads(name);
    if (overloads.empty()) {
        Log(std::string("no operation ") + std::string(target.TypeName()) + "." +
            std::string(name));
        return false;
    }
    // Exact type first, then the first overload the argument converts to.
    if (const auto* op = table.Find(name, TypeOf(arg))) {
        op->invoke(target, arg);
        return true;
    }
    // Registration order decides: with an int overload before a float one, "2.5" fails ParseInt32
    // and goes on to the float, while "3" stops at the int.
    for (const auto* op : overloads) {
        if (auto converted = Convert(arg, op->arg)) {
            // invoke reads the Value with std::get, which throws unless it holds the overload's
            // own type, hence the converted copy.
            op->invoke(target, *converted);
            return true;
        }
    }
    Log(std::string("wrong argument for ") + std::string(target.TypeName()) + "." +
        std::string(name) + ": " + ArgTypeName(TypeOf(arg)) + " '" + ValueToString(arg) + "'");
    return false;
}

}  // namespace engine
