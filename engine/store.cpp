#include "engine/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/log.h"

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
constexpr const char* kSelectValue = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kSelectExists = "SELECT 1 FROM prefs WHERE key = ?1";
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

// Moves a damaged file and its companions to a name that is not yet taken.
// On failure `why` says what happened and the caller must not touch the file.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& why) {
    const std::string stem = ".damaged-" + UtcStamp();
    for (int n = 0; n < 10000; ++n) {
        const fs::path target = WithSuffix(file, n == 0 ? stem : stem + "-" + std::to_string(n));
        bool free = !Taken(target);
        for (const char* suffix : kCompanionSuffixes)
            free = free && !Taken(WithSuffix(target, suffix));
        if (!free) continue;

        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            why = "damaged, and moving it to " + target.string() + " failed: " + ec.message();
            return std::nullopt;
        }
        for (const char* suffix : kCompanionSuffixes) {
            const fs::path companion = WithSuffix(file, suffix);
            if (!Taken(companion)) continue;
            fs::rename(companion, WithSuffix(target, suffix), ec);
            if (ec) {
                why = "damaged; moved it to " + target.string() + " but moving " +
                      companion.string() + " failed: " + ec.message();
                return std::nullopt;
            }
        }
        return target;
    }
    why = "damaged, and no free name to move it to";
    return std::nullopt;
}

// A new or renamed directory entry is only durable once its folder is synced.
void SyncFolder(const fs::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    Statement select;
    Statement exists;
    Statement upsert;
    // Set when the file cannot be used; every call then goes here instead.
    std::unique_ptr<MemoryStore> memory;

    ~Impl() { Close(); }

    void Close() {
        select.reset();
        exists.reset();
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
        return Prepare(kSelectValue, select, why) && Prepare(kSelectExists, exists, why) &&
               Prepare(kUpsert, upsert, why);
    }

    bool Open(const fs::path& file, std::optional<fs::path>& movedAside, std::string& why) {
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
        // At most one move: the file opened after a move is brand new.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!Connect(file, why)) return false;
            const Inspection inspection = Inspect(db);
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
                newEntry = true;
                continue;
            }
            if (!SetUp(why)) return false;
            if (newEntry) SyncFolder(folder);
            return true;
        }
        return false;
    }

    // Looks the key up with a prepared statement and hands the row, if any, to onRow.
    template <class OnRow>
    void Find(sqlite3_stmt* s, std::string_view key, OnRow&& onRow) {
        ResetOnExit reset(s);
        int rc = BindBytes(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            onRow(s);
            return;
        }
        if (rc != SQLITE_DONE)
            Log("store: could not read " + std::string(key) + ": " + ErrorText(db, rc));
    }

    template <class BindValue>
    void Put(std::string_view key, Kind kind, BindValue&& bindValue) {
        sqlite3_stmt* s = upsert.get();
        ResetOnExit reset(s);
        int rc = BindBytes(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, kind);
        if (rc == SQLITE_OK) rc = bindValue(s, 3);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            Log("store: could not save " + std::string(key) + ": " + ErrorText(db, rc));
    }
};

SqliteStore::SqliteStore(std::filesystem::path file)
    : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
    std::string why;
    if (!impl_->Open(file_, movedAside_, why)) {
        impl_->Close();
        impl_->memory = std::make_unique<MemoryStore>();
        Log("store: cannot use " + file_.string() + " (" + why +
            "); progress is kept in memory for this run and will not be saved");
    }
}

SqliteStore::~SqliteStore() { UninstallIfCurrent(this); }

int32_t SqliteStore::GetInt(std::string_view key, int32_t defaultValue) {
    if (impl_->memory) return impl_->memory->GetInt(key, defaultValue);
    int32_t out = defaultValue;
    impl_->Find(impl_->select.get(), key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_int(s, 0) != kKindInt || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
            return;
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            out = static_cast<int32_t>(v);
    });
    return out;
}

float SqliteStore::GetFloat(std::string_view key, float defaultValue) {
    if (impl_->memory) return impl_->memory->GetFloat(key, defaultValue);
    float out = defaultValue;
    impl_->Find(impl_->select.get(), key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_int(s, 0) != kKindFloat) return;
        const int type = sqlite3_column_type(s, 1);
        if (type == SQLITE_FLOAT) {
            // Every float is exactly a double, so this gives back the bits written.
            out = static_cast<float>(sqlite3_column_double(s, 1));
        } else if (type == SQLITE_INTEGER) {
            // A NaN, kept as its bit pattern (see SetFloat).
            const sqlite3_int64 bits = sqlite3_column_int64(s, 1);
            if (bits >= 0 && bits <= std::numeric_limits<uint32_t>::max())
                out = std::bit_cast<float>(static_cast<uint32_t>(bits));
        }
    });
    return out;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (impl_->memory) return impl_->memory->GetString(key, defaultValue);
    std::string out(defaultValue);
    impl_->Find(impl_->select.get(), key, [&](sqlite3_stmt* s) {
        const int type = sqlite3_column_type(s, 1);
        if (sqlite3_column_int(s, 0) == kKindString && (type == SQLITE_BLOB || type == SQLITE_TEXT))
            out = ColumnBytes(s, 1);
    });
    return out;
}

bool SqliteStore::HasKey(std::string_view key) {
    if (impl_->memory) return impl_->memory->HasKey(key);
    bool found = false;
    impl_->Find(impl_->exists.get(), key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    if (impl_->memory) {
        impl_->memory->SetInt(key, value);
        return;
    }
    impl_->Put(key, kKindInt,
               [&](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value); });
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    if (impl_->memory) {
        impl_->memory->SetFloat(key, value);
        return;
    }
    impl_->Put(key, kKindFloat, [&](sqlite3_stmt* s, int i) {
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
    impl_->Put(key, kKindString, [&](sqlite3_stmt* s, int i) { return BindBytes(s, i, value); });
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
