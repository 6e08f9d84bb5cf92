#include "engine/store_recovery.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/log.h"
#include "engine/sqlite_util.h"

namespace engine::recovery {
namespace fs = std::filesystem;
using sqlite::ColumnText;
using sqlite::ErrorText;
using sqlite::RunFixed;

// Keys and strings are BLOBs so SQLite never re-encodes them or stops at an
// embedded NUL: what goes in comes back byte for byte. The value column has no
// declared type, so SQLite keeps each value in the storage class it was bound
// with (a float stays REAL, even -0.0).
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

namespace {

// What pragma_table_info reports for kCreateTable: name, type, notnull, pk.
using ColumnShape = std::tuple<std::string, std::string, int, int>;
const std::array<ColumnShape, 3> kExpectedColumns = {{
    {"key", "BLOB", 1, 1},
    {"kind", "INTEGER", 1, 0},
    {"value", "", 0, 0},
}};

// Companions SQLite keeps next to a database. They belong to the file they sit
// beside: left behind after the main file is moved, SQLite would delete a -wal
// or roll a -journal into the fresh file.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

Inspection FromError(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return {Verdict::kDamaged, ErrorText(db, rc)};
    return {Verdict::kUnusable, ErrorText(db, rc)};
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// A name beside `file` for damaged bytes that neither it nor any of its
// companions' names are taken.
std::optional<fs::path> FreeDamagedName(const fs::path& file) {
    const std::string stem = ".damaged-" + UtcStamp();
    for (int n = 0; n < 10000; ++n) {
        const fs::path target = WithSuffix(file, n == 0 ? stem : stem + "-" + std::to_string(n));
        bool free = !Taken(target);
        for (const char* suffix : kCompanionSuffixes)
            free = free && !Taken(WithSuffix(target, suffix));
        if (free) return target;
    }
    return std::nullopt;
}

// Writes bytes to a new file and syncs it; false (with `why`) if it could not.
bool WriteDurably(const fs::path& p, std::string_view bytes, std::string& why) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot create " + p.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    if (!ok) why = "cannot write " + p.string() + ": " + std::generic_category().message(errno);
    ::close(fd);
    return ok;
}

std::optional<std::string> ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// What stands under a name, following links, or nullopt when it is a regular
// file or nothing at all.
std::optional<std::string> OddKind(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    switch (st.type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
            return std::nullopt;
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        default:
            // A dangling or looping link, or a name we may not look at.
            return Taken(p) ? std::optional<std::string>("not a readable file") : std::nullopt;
    }
}

}  // namespace

Inspection Inspect(sqlite3* db) {
    // quick_check walks every page, so random bytes, a cut-off file and broken
    // trees all show up here rather than as odd reads later.
    std::string firstProblem;
    int rc = RunFixed(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) {
        if (firstProblem.empty()) firstProblem = ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) return FromError(db, rc);
    if (firstProblem != "ok") return {Verdict::kDamaged, "integrity check: " + firstProblem};

    std::vector<ColumnShape> columns;
    rc = RunFixed(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')",
                  [&](sqlite3_stmt* s) {
                      columns.emplace_back(ColumnText(s, 0), ColumnText(s, 1),
                                           sqlite3_column_int(s, 2), sqlite3_column_int(s, 3));
                  });
    if (rc != SQLITE_OK) return FromError(db, rc);
    if (columns.empty()) {
        int objects = 0;
        rc = RunFixed(db, "SELECT count(*) FROM sqlite_schema",
                      [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
        if (rc != SQLITE_OK) return FromError(db, rc);
        // An empty database is a new one; anything else is not our file.
        if (objects == 0) return {Verdict::kHealthy, {}};
        return {Verdict::kDamaged, "it is a database without a progress table"};
    }
    if (!std::equal(columns.begin(), columns.end(), kExpectedColumns.begin(),
                    kExpectedColumns.end()))
        return {Verdict::kDamaged, "its progress table has the wrong shape"};
    return {Verdict::kHealthy, {}};
}

// SQLite takes a file shorter than its header for a new, empty database and
// would write over it. Anything but an empty file or one that starts like a
// database is damaged.
Inspection InspectFirstBytes(const fs::path& file) {
    static constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
    // Non-blocking, so that something swapped in for the file since it was
    // looked at cannot hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {Verdict::kHealthy, {}};  // missing, or SQLite will say why not
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char head[16] = {};
    ssize_t got = 0;
    while (regular && got < static_cast<ssize_t>(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - static_cast<size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    if (!regular) return {Verdict::kDamaged, "it is not a regular file"};
    if (got == 0) return {Verdict::kHealthy, {}};
    if (std::string_view(head, static_cast<size_t>(got)) != kSqliteMagic)
        return {Verdict::kDamaged, "it is not an SQLite database"};
    return {Verdict::kHealthy, {}};
}

bool SetAsideWhatIsNotAFile(const fs::path& file, std::optional<fs::path>& movedAside,
                            std::string& why) {
    // A folder is never moved: it may be the player's own, named by a wrong
    // --data-dir. The store then runs in memory and the log says why.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path p = WithSuffix(file, suffix);
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            why = p.string() + " is a folder, not a file";
            return false;
        }
    }
    if (const std::optional<std::string> kind = OddKind(file)) {
        std::optional<fs::path> target = MoveAside(file, why);
        if (!target) {
            why = "it is " + *kind + "; " + why;
            return false;
        }
        Log("store: " + file.string() + " is " + *kind + ", not a file; moved it to " +
            target->string() + " and starting with empty progress");
        movedAside = std::move(target);
        return true;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        const std::optional<std::string> kind = OddKind(companion);
        if (!kind) continue;
        const std::optional<fs::path> target = FreeDamagedName(file);
        std::error_code ec;
        if (target) fs::rename(companion, WithSuffix(*target, suffix), ec);
        if (!target || ec) {
            why = companion.string() + " is " + *kind + " and could not be moved aside" +
                  (ec ? ": " + ec.message() : std::string());
            return false;
        }
        Log("store: " + companion.string() + " is " + *kind + ", not a file; moved it to " +
            WithSuffix(*target, suffix).string());
    }
    return true;
}

bool Taken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string& why) {
    const std::optional<fs::path> target = FreeDamagedName(file);
    if (!target) {
        why = "damaged, and no free name to move it to";
        return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, *target, ec);
    if (ec) {
        why = "damaged, and moving it to " + target->string() + " failed: " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!Taken(companion)) continue;
        fs::rename(companion, WithSuffix(*target, suffix), ec);
        if (ec) {
            why = "damaged; moved it to " + target->string() + " but moving " + companion.string() +
                  " failed: " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

void SyncFolder(const fs::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ---------------------------------------------------------------------------
// HeldWal

bool HeldWal::Hold(const fs::path& file, std::string& why) {
    const fs::path wal = WithSuffix(file, "-wal");
    std::error_code ec;
    if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0 || ec) return true;
    std::optional<std::string> bytes = ReadWhole(wal);
    if (!bytes) {
        why = "cannot read " + wal.string();
        return false;
    }
    copy_ = WithSuffix(file, ".wal-at-open");
    if (!WriteDurably(*copy_, *bytes, why)) {
        copy_.reset();
        return false;
    }
    wal_ = wal;
    reading_ = ReadWal(*bytes);
    return true;
}

void HeldWal::Drop() {
    if (!copy_) return;
    std::error_code ec;
    fs::remove(*copy_, ec);
    copy_.reset();
}

std::optional<fs::path> HeldWal::Settle(const fs::path& file, bool mainHadNoData) {
    if (!copy_) return std::nullopt;
    // Beside a missing or empty file SQLite deletes a -wal unread; that loses
    // something only when the -wal held a commit.
    if (mainHadNoData && reading_.holdsCommits)
        reading_ = {false, true, "there was no database for it"};
    if (reading_.allReplayed) {
        Drop();
        return std::nullopt;
    }
    const std::optional<fs::path> target = FreeDamagedName(file);
    const fs::path kept = target ? WithSuffix(*target, "-wal") : fs::path();
    std::error_code ec;
    if (target) fs::rename(*copy_, kept, ec);
    if (!target || ec) {
        // The copy stays under its own name; nothing is deleted.
        Log("store: " + wal_.string() + " is damaged (" + reading_.problem +
            ") and could not be renamed; its copy is " + copy_->string());
        const fs::path left = *copy_;
        copy_.reset();
        return left;
    }
    copy_.reset();
    Log("store: " + wal_.string() + " is damaged (" + reading_.problem +
        "); not all of it could be replayed, kept a copy as " + kept.string());
    return kept;
}

}  // namespace engine::recovery
