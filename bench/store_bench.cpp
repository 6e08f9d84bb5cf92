// The store against bare SQLite on the same table with the same settings, so
// the cost of our layer (checks, type column, statement handling) shows on its
// own. Writes include the fsync that makes them durable.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/sqlite_store.h"

namespace {
namespace fs = std::filesystem;

// A realistic amount of progress: the game keeps a few dozen keys, more with
// every level and truck.
constexpr int kRows = 200;

class BenchFolder {
public:
    BenchFolder() {
        static std::atomic<int> counter{0};
        path_ =
            fs::temp_directory_path() /
            ("truck-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
             "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    fs::path File() const { return path_ / "progress.db"; }

private:
    fs::path path_;
};

// Bare SQLite: the store's table, its statements, prepared once.
class RawSqlite {
public:
    RawSqlite(const fs::path& file, const char* journalMode) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(db_, 2000);
        Exec((std::string("PRAGMA journal_mode=") + journalMode).c_str());
        Exec("PRAGMA synchronous=FULL");
        Exec(
            "CREATE TABLE IF NOT EXISTS prefs(key BLOB PRIMARY KEY NOT NULL, "
            "kind INTEGER NOT NULL, value) WITHOUT ROWID");
        Prepare("SELECT kind, value FROM prefs WHERE key = ?1", &select_);
        Prepare(
            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) "
            "DO UPDATE SET kind = excluded.kind, value = excluded.value",
            &upsert_);
    }
    ~RawSqlite() {
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    void SetInt(const std::string& key, int value) {
        sqlite3_bind_blob64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 0);
        sqlite3_bind_int(upsert_, 3, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) std::abort();
        sqlite3_reset(upsert_);
    }
    int GetInt(const std::string& key) {
        sqlite3_bind_blob64(select_, 1, key.data(), key.size(), SQLITE_STATIC);
        int out = 0;
        if (sqlite3_step(select_) == SQLITE_ROW) out = sqlite3_column_int(select_, 1);
        sqlite3_reset(select_);
        return out;
    }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    void Prepare(const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK)
            std::abort();
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

template <class S>
void Fill(S& store) {
    for (int i = 0; i < kRows; ++i) store.SetInt("Mode0Level" + std::to_string(i) + "Unlocked", 1);
    store.SetInt("TotalCoins", 1234);
}

void BM_StoreRead(benchmark::State& state) {
    BenchFolder folder;
    engine::SqliteStore store(folder.File());
    Fill(store);
    const std::string key = "TotalCoins";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_StoreRead);

void BM_StoreRawRead(benchmark::State& state) {
    BenchFolder folder;
    RawSqlite raw(folder.File(), "WAL");
    Fill(raw);
    const std::string key = "TotalCoins";
    for (auto _ : state) benchmark::DoNotOptimize(raw.GetInt(key));
}
BENCHMARK(BM_StoreRawRead);

void BM_StoreWrite(benchmark::State& state) {
    BenchFolder folder;
    engine::SqliteStore store(folder.File());
    Fill(store);
    int value = 0;
    for (auto _ : state) store.SetInt("TotalCoins", ++value);
}
BENCHMARK(BM_StoreWrite)->UseRealTime();

void BM_StoreRawWrite(benchmark::State& state) {
    BenchFolder folder;
    RawSqlite raw(folder.File(), "WAL");
    Fill(raw);
    int value = 0;
    for (auto _ : state) raw.SetInt("TotalCoins", ++value);
}
BENCHMARK(BM_StoreRawWrite)->UseRealTime();

// A purchase as the garage writes it: the truck and the coins in one
// transaction, one commit and one fsync for both.
void BM_StoreTransaction(benchmark::State& state) {
    BenchFolder folder;
    engine::SqliteStore store(folder.File());
    Fill(store);
    const int keys = static_cast<int>(state.range(0));
    int value = 0;
    for (auto _ : state) {
        engine::KeyValueStore::Transaction tx(store);
        ++value;
        for (int k = 0; k < keys; ++k) store.SetInt("Key" + std::to_string(k), value);
        if (!tx.Commit()) std::abort();
    }
}
// 2 keys: a purchase; 4: a level completion (unlock, count, coins and, beside
// them, the level's own record in a bigger game).
BENCHMARK(BM_StoreTransaction)->Arg(2)->Arg(4)->UseRealTime();

// The same keys as single writes, the way a purchase was written before it
// was one transaction: a commit and an fsync each.
void BM_StoreSeparateWrites(benchmark::State& state) {
    BenchFolder folder;
    engine::SqliteStore store(folder.File());
    Fill(store);
    const int keys = static_cast<int>(state.range(0));
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (int k = 0; k < keys; ++k) store.SetInt("Key" + std::to_string(k), value);
    }
}
BENCHMARK(BM_StoreSeparateWrites)->Arg(2)->Arg(4)->UseRealTime();

// The alternative durable mode, measured so the choice of WAL stays checked:
// a rollback journal with synchronous=FULL syncs the journal, the file and the
// folder on every write.
void BM_StoreRawWriteRollbackJournal(benchmark::State& state) {
    BenchFolder folder;
    RawSqlite raw(folder.File(), "DELETE");
    Fill(raw);
    int value = 0;
    for (auto _ : state) raw.SetInt("TotalCoins", ++value);
}
BENCHMARK(BM_StoreRawWriteRollbackJournal)->UseRealTime();

}  // namespace
