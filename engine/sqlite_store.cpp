#include "engine/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/log.h"
#include "engine/persistence.h"
#include "engine/sqlite_util.h"
#include "engine/store_recovery.h"

namespace engine {
namespace fs = std::filesystem;
using sqlite::BindBytes;
using sqlite::ColumnBytes;
using sqlite::ErrorText;
using sqlite::ResetOnExit;
using sqlite::RunFixed;
using sqlite::Statement;

namespace {

// Long enough to ride out a backup tool or a second copy of the game briefly
// holding the file, short enough that the frame loop never looks frozen.
constexpr int kBusyTimeoutMs = 2000;

// Which type a row holds. Stored next to the value so that reading a key as
// another type gives the default instead of a conversion.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// A stored integer outside 32 bits (another tool wrote it) reads as the
// nearest 32-bit value, so a balance stays at the top instead of reading 0.
int32_t NearestInt32(sqlite3_int64 v) {
    return static_cast<int32_t>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
}

// std::bit_cast, which the browser build's library lacks.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace

struct SqliteStore::Impl {
    explicit Impl(Journal j) : journal(j) {}
    Journal journal;
    sqlite3* db = nullptr;
    Statement upsert;
    // Every row as the getters read it, loaded at open and kept in step with
    // each write that reached the file: a read costs no system call. A row
    // that no getter can read (another tool's) is kept as monostate, so
    // HasKey still sees it.
    using Cached = std::variant<std::monostate, int32_t, float, std::string>;
    std::map<std::string, Cached, std::less<>> rows;
    // Writes of the open transaction, read before `rows`; none of them is in
    // the file until the commit.
    bool inTransaction = false;
    std::map<std::string, Cached, std::less<>> pending;
    // Set when the file cannot be used; every call then goes here instead.
    std::unique_ptr<MemoryStore> memory;
    std::unique_ptr<KeyValueStore::Transaction> memoryTransaction;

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
        // which synchronous=FULL makes just as durable, only slower. Asked for
        // the rollback journal (DELETE), a file left in WAL is folded back first.
        const char* journalMode = journal == Journal::kRollback ? "PRAGMA journal_mode=DELETE"
                                                                : "PRAGMA journal_mode=WAL";
        for (const char* sql : {journalMode, "PRAGMA synchronous=FULL", recovery::kCreateTable}) {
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
            // A NaN, kept as its bit pattern (see Bind).
            const sqlite3_int64 bits = sqlite3_column_int64(s, 2);
            if (bits >= 0 && bits <= std::numeric_limits<uint32_t>::max())
                return BitCast<float>(static_cast<uint32_t>(bits));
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
        // Before anything opens a name: a FIFO would block the open for good.
        if (!recovery::SetAsideWhatIsNotAFile(file, movedAside, why)) return false;
        bool newEntry = !recovery::Taken(file);
        std::error_code sizeError;
        const bool noDataYet = newEntry || fs::file_size(file, sizeError) == 0;
        recovery::HeldWal held;
        if (!held.Hold(file, why)) return false;
        // At most one move: the file opened after a move is brand new.
        for (int attempt = 0; attempt < 2; ++attempt) {
            recovery::Inspection inspection = recovery::InspectFirstBytes(file);
            if (inspection.verdict == recovery::Verdict::kHealthy) {
                if (!Connect(file, why)) return false;
                inspection = recovery::Inspect(db);
            }
            if (inspection.verdict == recovery::Verdict::kUnusable) {
                why = inspection.reason;
                return false;
            }
            if (inspection.verdict == recovery::Verdict::kDamaged) {
                Close();
                if (attempt > 0) {
                    why = "a fresh file reads as damaged: " + inspection.reason;
                    return false;
                }
                std::optional<fs::path> target = recovery::MoveAside(file, why);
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
            if (newEntry || walKeptAside || movedAside) {
                recovery::SyncFolder(folder);
                PersistAfterWrite();
            }
            return true;
        }
        return false;
    }

    const Cached* Row(std::string_view key) const {
        if (inTransaction) {
            const auto held = pending.find(key);
            if (held != pending.end()) return &held->second;
        }
        const auto it = rows.find(key);
        return it == rows.end() ? nullptr : &it->second;
    }

    static Kind KindOf(const Cached& value) {
        if (std::holds_alternative<float>(value)) return kKindFloat;
        if (std::holds_alternative<std::string>(value)) return kKindString;
        return kKindInt;
    }

    static int Bind(sqlite3_stmt* s, int i, const Cached& value) {
        if (const auto* v = std::get_if<int32_t>(&value)) return sqlite3_bind_int(s, i, *v);
        if (const auto* v = std::get_if<float>(&value)) {
            // SQLite turns a NaN REAL into NULL, so a NaN is kept as its bits.
            if (std::isnan(*v)) return sqlite3_bind_int64(s, i, BitCast<uint32_t>(*v));
            return sqlite3_bind_double(s, i, *v);
        }
        if (const auto* v = std::get_if<std::string>(&value)) return BindBytes(s, i, *v);
        return sqlite3_bind_null(s, i);
    }

    // One upsert, inside whatever transaction is open (or its own); SQLite's
    // result code.
    int Write(std::string_view key, const Cached& value) {
        sqlite3_stmt* s = upsert.get();
        ResetOnExit reset(s);
        int rc = BindBytes(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, KindOf(value));
        if (rc == SQLITE_OK) rc = Bind(s, 3, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    void Remember(std::string_view key, Cached value) {
        const auto it = rows.find(key);
        if (it == rows.end())
            rows.emplace(std::string(key), std::move(value));
        else
            it->second = std::move(value);
    }

    // Writes through to the file; the cached row changes only once the write
    // is durable, so a read never shows what a failed write did not store.
    void Put(std::string_view key, Cached value) {
        if (inTransaction) {
            pending.insert_or_assign(std::string(key), std::move(value));
            return;
        }
        const int rc = Write(key, value);
        if (rc != SQLITE_OK) {
            Log("store: could not save " + std::string(key) + ": " + ErrorText(db, rc));
            return;
        }
        Remember(key, std::move(value));
        PersistAfterWrite();
    }

    bool Commit() {
        inTransaction = false;
        std::map<std::string, Cached, std::less<>> writes = std::move(pending);
        pending.clear();
        if (writes.empty()) return true;
        int rc = RunFixed(db, "BEGIN IMMEDIATE");
        std::string failedKey;
        for (auto it = writes.begin(); rc == SQLITE_OK && it != writes.end(); ++it) {
            rc = Write(it->first, it->second);
            if (rc != SQLITE_OK) failedKey = it->first;
        }
        if (rc == SQLITE_OK) rc = RunFixed(db, "COMMIT");
        if (rc != SQLITE_OK) {
            const std::string error = ErrorText(db, rc);
            if (!sqlite3_get_autocommit(db)) RunFixed(db, "ROLLBACK");
            Log("store: could not save " + std::to_string(writes.size()) + " values together" +
                (failedKey.empty() ? std::string() : " (at " + failedKey + ")") + ": " + error +
                "; none of them was saved");
            return false;
        }
        for (auto& [key, value] : writes) Remember(key, std::move(value));
        PersistAfterWrite();
        return true;
    }
};

SqliteStore::SqliteStore(std::filesystem::path file, Journal journal)
    : file_(std::move(file)), impl_(std::make_unique<Impl>(journal)) {
    std::string why;
    if (!impl_->Open(file_, movedAside_, walKeptAside_, why)) {
        impl_->Close();
        impl_->rows.clear();
        impl_->memory = std::make_unique<MemoryStore>();
        Log("store: cannot use " + file_.string() + " (" + why +
            "); progress is kept in memory for this run and will not be saved");
    }
}

SqliteStore::~SqliteStore() {
    UninstallIfCurrent(this);
    impl_->memoryTransaction.reset();
}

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
    impl_->Put(key, value);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    if (impl_->memory) {
        impl_->memory->SetFloat(key, value);
        return;
    }
    impl_->Put(key, value);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (impl_->memory) {
        impl_->memory->SetString(key, value);
        return;
    }
    impl_->Put(key, std::string(value));
}

void SqliteStore::BeginTransaction() {
    if (impl_->memory) {
        impl_->memoryTransaction = std::make_unique<Transaction>(*impl_->memory);
        return;
    }
    impl_->inTransaction = true;
    impl_->pending.clear();
}

bool SqliteStore::CommitTransaction() {
    if (impl_->memory) {
        const bool ok = impl_->memoryTransaction && impl_->memoryTransaction->Commit();
        impl_->memoryTransaction.reset();
        return ok;
    }
    return impl_->Commit();
}

void SqliteStore::RollbackTransaction() {
    if (impl_->memory) {
        impl_->memoryTransaction.reset();
        return;
    }
    impl_->inTransaction = false;
    impl_->pending.clear();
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

}  // namespace engine
