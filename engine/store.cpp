#include "engine/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/sqlite_wal.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Plain pointer on purpose: it is constant-initialised, so stores destroyed
// during static destruction can still check it safely.
KeyValueStore* g_installed = nullptr;

void UninstallIfCurrent(const KeyValueStore* store) {
    if (g_installed == store) g_installed = nullptr;
}

// Long enough to ride out a backup tool or a second copy of the game briefly
// holding the file, short enough that the frame loop never looks frozen.
constexpr int kBusyTimeoutMs = 2000;

// Which type a row holds. Stored next to the value so that reading a key as
// another type gives the default instead of a conversion.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

// Keys and strings are BLOBs so SQLite never re-encodes them or stops at an
// embedded NUL: what goes in comes back byte for byte. The value column has no
// declared type, so SQLite keeps each value in the storage class it was bound
// with (a float stays REAL, even -0.0).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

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

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement when a call is done with it, so no read transaction stays
// open between calls and the next call starts clean.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
    ~ResetOnExit() { sqlite3_reset(s_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* s_;
};

int BindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    // A null pointer would bind NULL rather than an empty blob.
    const char* data = bytes.data() != nullptr ? bytes.data() : "";
    return sqlite3_bind_blob64(s, index, data, bytes.size(), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* s, int column) {
    // Pointer first, then size: the order SQLite asks for.
    const void* data = sqlite3_column_blob(s, column);
    const int size = sqlite3_column_bytes(s, column);
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    const int size = sqlite3_column_bytes(s, column);
    if (text == nullptr || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

// Runs one statement to the end, handing each row to onRow. Only for the few
// fixed statements of opening; nothing here ever carries a key or a value.
template <class OnRow>
int RunFixed(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int RunFixed(sqlite3* db, const char* sql) {
    return RunFixed(db, sql, [](sqlite3_stmt*) {});
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

enum class Verdict { kHealthy, kDamaged, kUnusable };
struct Inspection {
    Verdict verdict;
    std::string reason;
};

Inspection FromError(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return {Verdict::kDamaged, ErrorText(db, rc)};
    return {Verdict::kUnusable, ErrorText(db, rc)};
}

// Decides whether an opened file can be used, reading only. A file judged
// damaged must reach the move-aside with the bytes it had.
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

bool Taken(const fs::path& p) {
    std::error_code ec;
    // Anything but a clean "not found" counts as taken: never rename onto it.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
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

// Moves a damaged file and its companions to a name that is not yet taken.
// On failure `why` says what happened and the caller must not touch the file.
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

// A new or renamed directory entry is only durable once its folder is synced.
void SyncFolder(const fs::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

// What a file's first bytes say before SQLite sees it: SQLite takes a file
// shorter than its header for a new, empty database and would write over it.
// Anything but an empty file or one that starts like a database is damaged.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
Inspection InspectFirstBytes(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {Verdict::kHealthy, {}};  // missing, or SQLite will say why not
    char head[16] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - static_cast<size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular || got == 0) return {Verdict::kHealthy, {}};
    if (std::string_view(head, static_cast<size_t>(got)) != kSqliteMagic)
        return {Verdict::kDamaged, "it is not an SQLite database"};
    return {Verdict::kHealthy, {}};
}

// A stored integer outside 32 bits (another tool wrote it) reads as the
// nearest 32-bit value, so a balance stays at the top instead of reading 0.
int32_t NearestInt32(sqlite3_int64 v) {
    return static_cast<int32_t>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------
// MemoryStore

MemoryStore::~MemoryStore() { UninstallIfCurrent(this); }

int32_t MemoryStore::GetInt(std::string_view key, int32_t defaultValue) {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float MemoryStore::GetFloat(std::string_view key, float defaultValue) {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool MemoryStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void MemoryStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void MemoryStore::Put(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

// ---------------------------------------------------------------------------
// SqliteStore

struct SqliteStore::Impl {
    sqlite3* db = nullptr;
    Statement upsert;
    // Every row as the getters read it, loaded at open and kept in step with
    // each write that reached the file: a read costs no system call. A row
    // that no getter can read (another tool's) is kept as monostate, so
    // HasKey still sees it.
    using Cached = std::variant<std::monostate, int32_t, float, std::string>;
    std::map<std::string, Cached, std::less<>> rows;
    // Set when the file cannot be used; every call then goes here instead.
    std::unique_ptr<MemoryStore> memory;

    ~Impl() { Close(); }

    void Close() {
        upsert.reset();
        if (db != nullptr) sqlite3_close_v2(db);
        db = nullptr;
    }

    bool Connect(const fs::path& file, std::string& why) {
        const int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(db, rc);
            Close();
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Until the file is known to be healthy, closing must not fold a -wal
        // into it or delete that -wal: a damaged file is moved as it was.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return true;
    }

    bool Prepare(const char* sql, Statement& out, std::string& why) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        if (rc != SQLITE_OK) why = ErrorText(db, rc);
        return rc == SQLITE_OK;
    }

    bool SetUp(std::string& why) {
        // WAL with synchronous=FULL: each write is one append and one fsync of
        // the -wal, and a killed process loses nothing that was acknowledged.
        // If the file system refuses WAL, SQLite stays in its rollback journal,
        // which synchronous=FULL makes just as durable, only slower.
        for (const char* sql :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreateTable}) {
            const int rc = RunFixed(db, sql);
            if (rc != SQLITE_OK) {
                why = ErrorText(db, rc);
                return false;
            }
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return Prepare(kUpsert, upsert, why);
    }

    // Decodes one row the way each getter reads it.
    static Cached Decode(sqlite3_stmt* s, const std::string& key) {
        const int kind = sqlite3_column_int(s, 1);
        const int type = sqlite3_column_type(s, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            const int32_t nearest = NearestInt32(v);
            if (nearest != v)
                Log("store: " + key + " holds " + std::to_string(v) +
                    ", outside the 32-bit range; it reads as " + std::to_string(nearest));
            return nearest;
        }
        if (kind == kKindFloat && type == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(s, 2);
            // Every float is exactly a double, so this gives back the bits
            // written. A finite double beyond the float range would be
            // undefined to convert: it reads as the nearest float.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
                Log("store: " + key + " holds " + std::to_string(v) +
                    ", outside the 32-bit float range; it reads as the nearest float");
                return std::copysign(std::numeric_limits<float>::max(), static_cast<float>(v));
            }
            return static_cast<float>(v);
        }
        if (kind == kKindFloat && type == SQLITE_INTEGER) {
            // A NaN, kept as its bit pattern (see SetFloat).
            const sqlite3_int64 bits = sqlite3_column_int64(s, 2);
            if (bits >= 0 && bits <= std::numeric_limits<uint32_t>::max())
                return std::bit_cast<float>(static_cast<uint32_t>(bits));
            return std::monostate{};
        }
        if (kind == kKindString && (type == SQLITE_BLOB || type == SQLITE_TEXT))
            return ColumnBytes(s, 2);
        return std::monostate{};
    }

    bool Load(std::string& why) {
        rows.clear();
        const int rc = RunFixed(db, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* s) {
            std::string key = ColumnBytes(s, 0);
            Cached value = Decode(s, key);
            rows.insert_or_assign(std::move(key), std::move(value));
        });
        if (rc != SQLITE_OK) why = ErrorText(db, rc);
        return rc == SQLITE_OK;
    }

    bool Open(const fs::path& file, std::optional<fs::path>& movedAside,
              std::optional<fs::path>& walKeptAside, std::string& why) {
        const fs::path folder = file.parent_path();
        std::error_code ec;
        if (!folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec) {
                why = "cannot create folder " + folder.string() + ": " + ec.message();
                return false;
            }
        }
        bool newEntry = !Taken(file);
        std::error_code sizeError;
        const bool noDataYet = newEntry || fs::file_size(file, sizeError) == 0;
        // A -wal found here is copied aside before SQLite reads it: SQLite
        // drops frames it cannot replay without a word and the next write
        // would overwrite them.
        HeldWal held;
        if (!held.Hold(file, why)) return false;
        // At most one move: the file opened after a move is brand new.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Inspection inspection = InspectFirstBytes(file);
            if (inspection.verdict == Verdict::kHealthy) {
                if (!Connect(file, why)) return false;
                inspection = Inspect(db);
            }
            if (inspection.verdict == Verdict::kUnusable) {
                why = inspection.reason;
                return false;
            }
            if (inspection.verdict == Verdict::kDamaged) {
                Close();
                if (attempt > 0) {
                    why = "a fresh file reads as damaged: " + inspection.reason;
                    return false;
                }
                std::optional<fs::path> target = MoveAside(file, why);
                if (!target) return false;
                Log("store: " + file.string() + " is damaged (" + inspection.reason +
                    "); moved it to " + target->string() + " and starting with empty progress");
                movedAside = std::move(target);
                // Its -wal went along with it; the held copy has served.
                held.Drop();
                newEntry = true;
                continue;
            }
            if (!SetUp(why) || !Load(why)) return false;
            walKeptAside = held.Settle(file, noDataYet);
            if (newEntry || walKeptAside) SyncFolder(folder);
            return true;
        }
        return false;
    }

    // The copy of a -wal found at open, until the open has succeeded.
    class HeldWal {
    public:
        HeldWal() = default;
        HeldWal(const HeldWal&) = delete;
        HeldWal& operator=(const HeldWal&) = delete;
        ~HeldWal() { Drop(); }

        bool Hold(const fs::path& file, std::string& why) {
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

        // Removes the copy: the -wal it was taken from is still where it was,
        // or travelled with its damaged file.
        void Drop() {
            if (!copy_) return;
            std::error_code ec;
            fs::remove(*copy_, ec);
            copy_.reset();
        }

        // After a successful open: keeps the copy under a damaged-file name
        // when SQLite did not replay all of it, and says so.
        std::optional<fs::path> Settle(const fs::path& file, bool mainHadNoData) {
            if (!copy_) return std::nullopt;
            // Beside a missing or empty file SQLite deletes a -wal unread.
            if (mainHadNoData) reading_ = {false, "there was no database for it"};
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

    private:
        std::optional<fs::path> copy_;
        fs::path wal_;
        WalReading reading_;
    };

    const Cached* Row(std::string_view key) const {
        const auto it = rows.find(key);
        return it == rows.end() ? nullptr : &it->second;
    }

    // Writes through to the file; the cached row changes only once the write
    // is durable, so a read never shows what a failed write did not store.
    template <class BindValue>
    void Put(std::string_view key, Kind kind, Cached value, BindValue&& bindValue) {
        sqlite3_stmt* s = upsert.get();
        ResetOnExit reset(s);
        int rc = BindBytes(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, kind);
        if (rc == SQLITE_OK) rc = bindValue(s, 3);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            Log("store: could not save " + std::string(key) + ": " + ErrorText(db, rc));
            return;
        }
        const auto it = rows.find(key);
        if (it == rows.end())
            rows.emplace(std::string(key), std::move(value));
        else
            it->second = std::move(value);
    }
};

SqliteStore::SqliteStore(std::filesystem::path file)
    : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
    std::string why;
    if (!impl_->Open(file_, movedAside_, walKeptAside_, why)) {
        impl_->Close();
        impl_->rows.clear();
        impl_->memory = std::make_unique<MemoryStore>();
        Log("store: cannot use " + file_.string() + " (" + why +
            "); progress is kept in memory for this run and will not be saved");
    }
}

SqliteStore::~SqliteStore() { UninstallIfCurrent(this); }

int32_t SqliteStore::GetInt(std::string_view key, int32_t defaultValue) {
    if (impl_->memory) return impl_->memory->GetInt(key, defaultValue);
    const Impl::Cached* row = impl_->Row(key);
    const auto* v = row ? std::get_if<int32_t>(row) : nullptr;
    return v ? *v : defaultValue;
}

float SqliteStore::GetFloat(std::string_view key, float defaultValue) {
    if (impl_->memory) return impl_->memory->GetFloat(key, defaultValue);
    const Impl::Cached* row = impl_->Row(key);
    const auto* v = row ? std::get_if<float>(row) : nullptr;
    return v ? *v : defaultValue;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (impl_->memory) return impl_->memory->GetString(key, defaultValue);
    const Impl::Cached* row = impl_->Row(key);
    const auto* v = row ? std::get_if<std::string>(row) : nullptr;
    return v ? *v : std::string(defaultValue);
}

bool SqliteStore::HasKey(std::string_view key) {
    if (impl_->memory) return impl_->memory->HasKey(key);
    return impl_->Row(key) != nullptr;
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    if (impl_->memory) {
        impl_->memory->SetInt(key, value);
        return;
    }
    impl_->Put(key, kKindInt, value,
               [&](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value); });
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    if (impl_->memory) {
        impl_->memory->SetFloat(key, value);
        return;
    }
    impl_->Put(key, kKindFloat, value, [&](sqlite3_stmt* s, int i) {
        // SQLite turns a NaN REAL into NULL, so a NaN is kept as its bits.
        if (std::isnan(value)) return sqlite3_bind_int64(s, i, std::bit_cast<uint32_t>(value));
        return sqlite3_bind_double(s, i, value);
    });
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (impl_->memory) {
        impl_->memory->SetString(key, value);
        return;
    }
    impl_->Put(key, kKindString, std::string(value),
               [&](sqlite3_stmt* s, int i) { return BindBytes(s, i, value); });
}

void SqliteStore::Checkpoint() {
    if (impl_->memory || impl_->db == nullptr) return;
    // TRUNCATE leaves the -wal empty, so nothing rides on it while the game
    // is away; every write since is already in the main file.
    const int rc =
        sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Log("store: could not fold the -wal into " + file_.string() + ": " +
            ErrorText(impl_->db, rc));
}

// ---------------------------------------------------------------------------

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        const fs::path base(xdg);
        // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
        if (base.is_absolute()) return base / "truckgame";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / "truckgame";
    return fs::path(".") / "truckgame-data";
}

KeyValueStore& Store() {
    if (g_installed != nullptr) return *g_installed;
    static MemoryStore fallback;
    return fallback;
}

void InstallStore(KeyValueStore* store) { g_installed = store; }

}  // namespace engine
