// Helpers the screen-layout tests share.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/scene_object.h"

namespace contenttest {

// True when `a` stands above `b` in the hierarchy.
inline bool IsAncestor(const engine::SceneObject* a, const engine::SceneObject* b) {
    for (const engine::SceneObject* p = b->Parent(); p; p = p->Parent())
        if (p == a) return true;
    return false;
}

// The shown widgets that take or block presses, back to front.
inline std::vector<engine::SceneObject*> TapTakers(const engine::Engine& engine) {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* o : engine::Layout::DrawOrder(engine))
        if (engine::Layout::TakesTaps(*o)) out.push_back(o);
    return out;
}

}  // namespace contenttest
