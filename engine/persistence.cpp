/*
 * Lets one copy to lasting storage run at a time, with requests made meanwhile folded into a
 * single follow-up; in builds without Emscripten the persistence calls just run the callbacks they
 * were given.
 */
#include "engine/persistence.h"

#include "engine/log.h"

namespace engine {

void CopyQueue::Request() {
    if (inFlight_) {
        queued_ = true;
        return;
    }
    // Set before start_, because a copy that ends at once may call Finished from inside it.
    inFlight_ = true;
    start_();
}

void CopyQueue::Finished(bool ok, std::string_view error) {
    inFlight_ = false;
    if (!ok && !failing_)
        Log("store: could not copy the progress to the browser's storage (" + std::string(error) +
            "); trying again after the next write");
    if (ok && failing_) Log("store: the progress reaches the browser's storage again");
    failing_ = !ok;
    // inFlight_ is already false here, so Request starts the follow-up instead of queueing it
    // again.
    if (queued_) {
        queued_ = false;
        Request();
    }
}

#ifndef __EMSCRIPTEN__

namespace {
std::function<void()>& Observer() {
    static std::function<void()> observer;
    return observer;
}
}  // namespace

void StartPersistence(std::function<void()> ready) {
    if (ready) ready();
}

void PersistAfterWrite() {
    if (const auto& observer = Observer()) observer();
}

void WatchPersistAfterWrite(std::function<void()> observer) { Observer() = std::move(observer); }

#endif

}  // namespace engine
