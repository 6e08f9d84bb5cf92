// engine/store_recovery: how the file store finds and sets aside what it
// cannot use (a damaged file, something that is not a file at all, a -wal
// whose committed frames cannot be replayed) without ever overwriting it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sqlite_wal.h"

struct sqlite3;

namespace engine::recovery {

enum class Verdict { kHealthy, kDamaged, kUnusable };
struct Inspection {
    Verdict verdict;
    std::string reason;
};

// The progress table's create statement; Inspect checks an opened file's
// table against exactly this shape.
extern const char* const kCreateTable;

// Decides whether an opened file can be used, reading only. A file judged
// damaged must reach the move-aside with the bytes it had.
Inspection Inspect(sqlite3* db);

// What a file's first bytes say before SQLite sees it (never blocks).
Inspection InspectFirstBytes(const std::filesystem::path& file);

// Anything under the file's name or a companion's that is not a regular file
// would hang (a FIFO) or fail SQLite's open. A FIFO, socket or device is moved
// aside under a damaged-file name, with a log line: the file itself takes its
// companions along (`movedAside` says where), a companion alone goes alone.
// False (with `why`) for a folder, which is left where it is, and when
// something could not be moved.
bool SetAsideWhatIsNotAFile(const std::filesystem::path& file,
                            std::optional<std::filesystem::path>& movedAside, std::string& why);

// Anything but a clean "not found" counts as taken: never rename onto it.
bool Taken(const std::filesystem::path& p);
std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix);

// Moves a damaged file and its companions to a name that is not yet taken.
// On failure `why` says what happened and the caller must not touch the file.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& why);

// A new or renamed directory entry is only durable once its folder is synced.
void SyncFolder(const std::filesystem::path& folder);

// The copy of a -wal found at open, until the open has succeeded: SQLite drops
// frames it cannot replay without a word and the next write would overwrite
// them.
class HeldWal {
public:
    HeldWal() = default;
    HeldWal(const HeldWal&) = delete;
    HeldWal& operator=(const HeldWal&) = delete;
    ~HeldWal() { Drop(); }

    bool Hold(const std::filesystem::path& file, std::string& why);
    // Removes the copy: the -wal it was taken from is still where it was, or
    // travelled with its damaged file.
    void Drop();
    // After a successful open: keeps the copy under a damaged-file name when
    // committed frames of it were not replayed, and says so.
    std::optional<std::filesystem::path> Settle(const std::filesystem::path& file,
                                                bool mainHadNoData);

private:
    std::optional<std::filesystem::path> copy_;
    std::filesystem::path wal_;
    WalReading reading_;
};

}  // namespace engine::recovery
