// engine/persistence: how the data folder's writes reach lasting storage.
//
// On the desktop the data folder is on disk and a write the store reports
// durable is there already: everything here does nothing. In the browser the
// folder (/persist) lives in the page's memory, mounted over IndexedDB: it is
// read in once before the game starts, and copied out after every durable
// write of the store and when the page is hidden. A copy is one IndexedDB
// transaction, so what reaches it is a state the store had between two calls,
// never half of one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The data folder of the browser build.
inline constexpr const char* kBrowserDataFolder = "/persist";

// Browser: mounts /persist over IndexedDB, reads in what was saved and then
// calls `ready` (once, from the browser's event loop): open the store there,
// not before. Saved data that is not the game's, or that the read would trip
// over, is first copied to an IndexedDB database of its own
// ("/persist.damaged-<time>") and emptied, with a log line, as the desktop
// moves a damaged file aside. When IndexedDB cannot be read at all the game
// still starts, and nothing of this run is copied out, so nothing saved is
// overwritten (one log line says so). Desktop: calls `ready` at once.
void StartPersistence(std::function<void()> ready);

// The store calls this once a write is durable on its own terms; in the
// browser it asks for a copy out of /persist (coalesced).
void PersistAfterWrite();
// Desktop: `observer` (or nothing) sees each PersistAfterWrite, for tests.
void WatchPersistAfterWrite(std::function<void()> observer);

// Copies go out one at a time: a write made while one is on its way asks for
// exactly one more after it, however many writes there were. The browser
// binds `start` to IndexedDB; tests drive it by hand.
class CopyQueue {
public:
    explicit CopyQueue(std::function<void()> start) : start_(std::move(start)) {}

    // Something changed: a copy starts now, or after the one on its way.
    void Request();
    // The copy on its way has ended; starts the one asked for meanwhile.
    // A failure is logged, once until a copy succeeds again.
    void Finished(bool ok, std::string_view error = {});

    bool InFlight() const { return inFlight_; }
    bool Queued() const { return queued_; }

private:
    std::function<void()> start_;
    bool inFlight_ = false;
    bool queued_ = false;
    bool failing_ = false;
};

}  // namespace engine
