// engine: reads an SQLite write-ahead log the way SQLite's recovery does, to
// tell whether every frame in it will be replayed. SQLite itself drops a bad
// header or every frame from the first bad one on, without a word; the store
// uses this to keep such a log aside instead of losing it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct WalReading {
    bool allReplayed = true;
    std::string problem;  // what is wrong when not all are replayed
};

// `wal` is the whole -wal file. Frames from an earlier round of the log
// (left behind when SQLite starts it over from the top) carry older salts and
// count as already replayed; an empty file holds nothing to lose.
WalReading ReadWal(std::string_view wal);

}  // namespace engine
