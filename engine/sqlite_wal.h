// engine: reads an SQLite write-ahead log the way SQLite's recovery does, to
// tell whether every committed frame in it will be replayed. SQLite itself
// drops a bad header or every frame from the first bad one on, without a word;
// the store uses this to keep such a log aside instead of losing it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct WalReading {
    // False when a commit in it cannot be replayed (or, for a header that is
    // not a log's, might not be).
    bool allReplayed = true;
    // True when at least one commit of this round is replayed.
    bool holdsCommits = false;
    std::string problem;  // what is wrong when not all are replayed
};

// `wal` is the whole -wal file. Frames from an earlier round of the log
// (left behind when SQLite starts it over from the top) carry older salts and
// count as already replayed; an empty file holds nothing to lose. Frames after
// the last commit are what a process killed while writing leaves, whether cut
// at a page boundary or inside a frame: nobody was told they were saved, so
// dropping them loses nothing.
WalReading ReadWal(std::string_view wal);

}  // namespace engine
