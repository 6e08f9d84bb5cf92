// engine/main_thread_queue: work that other threads hand to the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Other threads (ad callbacks, downloads) post here; the frame loop runs the
// posted work first thing in every frame, in posting order.
class MainThreadQueue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }
    // Runs everything posted so far; work posted while draining waits for the next drain.
    size_t Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& w : batch) w();
        return batch.size();
    }
    size_t Pending() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
