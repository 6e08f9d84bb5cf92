// engine/operations: each component class's public operations, callable by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/routine.h"
#include "engine/value.h"

namespace engine {

class Component;
class SceneObject;

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<int> {
    static constexpr ArgType kType = ArgType::Int;
};
template <>
struct ArgOf<float> {
    static constexpr ArgType kType = ArgType::Float;
};
template <>
struct ArgOf<bool> {
    static constexpr ArgType kType = ArgType::Bool;
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgType kType = ArgType::String;
};
template <>
struct ArgOf<SceneObject*> {
    static constexpr ArgType kType = ArgType::Object;
};
// Starts a routine returned by an operation, hosted by the component it was called on.
void StartReturnedRoutine(Component& host, Routine r);
}  // namespace detail

// The operations of one component class. A name may have several overloads
// that differ in their argument type.
class OperationTable {
public:
    struct Operation {
        std::string name;
        ArgType arg = ArgType::None;
        std::function<void(Component&, const Value&)> invoke;
    };

    // Registers a member function with no or one argument of a supported type.
    // An operation that returns a Routine starts it, hosted by the component.
    template <class C, class R>
    void Add(std::string name, R (C::*fn)()) {
        Operation op;
        op.name = std::move(name);
        op.arg = ArgType::None;
        op.invoke = [fn](Component& c, const Value&) {
            if constexpr (std::is_void_v<R>) {
                (static_cast<C&>(c).*fn)();
            } else {
                Finish(c, (static_cast<C&>(c).*fn)());
            }
        };
        ops_.push_back(std::move(op));
    }
    template <class C, class R, class A>
    void Add(std::string name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        Operation op;
        op.name = std::move(name);
        op.arg = detail::ArgOf<Arg>::kType;
        op.invoke = [fn](Component& c, const Value& v) {
            if constexpr (std::is_void_v<R>) {
                (static_cast<C&>(c).*fn)(std::get<Arg>(v));
            } else {
                Finish(c, (static_cast<C&>(c).*fn)(std::get<Arg>(v)));
            }
        };
        ops_.push_back(std::move(op));
    }

    const Operation* Find(std::string_view name, ArgType arg) const;
    // Any overload of the name, for callers that convert their argument.
    std::vector<const Operation*> Overloads(std::string_view name) const;
    const std::vector<Operation>& All() const { return ops_; }

private:
    template <class R>
    static void Finish(Component& c, R&& result) {
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>)
            detail::StartReturnedRoutine(c, std::move(result));
    }
    std::vector<Operation> ops_;
};

// Calls `name` on the component with `arg`, converting the argument where a
// lossless conversion exists (int to float, "3" to 3, ...). Unknown names and
// wrong argument types are logged and do nothing. Returns whether it ran.
bool CallOperation(Component& target, std::string_view name, const Value& arg = {});

// The table of a component's class (built on first use).
const OperationTable& OperationsOf(const Component& c);

}  // namespace engine
