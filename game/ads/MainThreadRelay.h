// game/ads: hands the ad libraries' answers, which arrive on their worker
// thread, to the game's main thread. The adapter that owns a relay closes
// it when it goes away: answers still queued then are dropped on the main
// thread instead of reaching a destroyed adapter.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/engine.h"
#include "engine/main_thread_queue.h"

class MainThreadRelay : public std::enable_shared_from_this<MainThreadRelay> {
public:
    // The queue of the running engine; without one every answer is dropped.
    static std::shared_ptr<MainThreadRelay> ForCurrentEngine() {
        engine::Engine* e = engine::Engine::CurrentOrNull();
        return std::shared_ptr<MainThreadRelay>(
            new MainThreadRelay(e ? &e->MainThread() : nullptr));
    }

    // Any thread.
    void Post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!queue_) return;
        queue_->Post([self = shared_from_this(), w = std::move(work)] {
            if (!self->Closed()) w();
        });
    }
    // Main thread, from the owner's destructor.
    void Close() {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_ = nullptr;
    }
    bool Closed() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_ == nullptr;
    }

private:
    explicit MainThreadRelay(engine::MainThreadQueue* q) : queue_(q) {}
    mutable std::mutex mutex_;
    engine::MainThreadQueue* queue_;
};
