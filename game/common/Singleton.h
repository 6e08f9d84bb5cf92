// game/common: the scene-controller access used by every `Instance()`.
//
// Each controller keeps `static engine::Ref<T> _instance;`. `FindInstance`
// returns the cached controller while it still exists, else looks the scene's
// single one up (hidden ones included) and caches it; nullptr when the scene
// has none. Every controller also calls `ForgetInstance` from its destructor:
// object ids restart with every engine, so a cache that outlived its engine
// could otherwise match a new object's id and hand out a dangling pointer.
#pragma once

#include "engine/engine.h"

template <class T>
T* FindInstance(engine::Ref<T>& cache) {
    if (T* cached = cache.Get()) return cached;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    T* found = e->FindComponent<T>(true);
    cache = engine::Ref<T>(found);
    return found;
}

// Drops the cache once its object is gone (the object being destroyed is
// already gone by the time its destructor runs).
template <class T>
void ForgetInstance(engine::Ref<T>& cache) {
    if (!cache) cache = engine::Ref<T>();
}
