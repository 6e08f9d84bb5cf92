// What reaches lasting storage, and when. In the browser the data folder lives
// in memory and every durable write of the store is followed by a copy of it
// to IndexedDB, one copy at a time; the copy itself is the browser's (checked
// in a browser), the queue and the store's calls to it are checked here.
#include "engine/persistence.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/sqlite_store.h"
#include "engine/store.h"
#include "tests/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using engine::CopyQueue;
using engine::SqliteStore;
using Journal = engine::SqliteStore::Journal;

size_t LinesWith(const engine::LogCapture& log, const std::string& fragment) {
    size_t n = 0;
    for (const auto& line : log.Lines()) n += line.find(fragment) != std::string::npos;
    return n;
}

// Counts the store's requests for a copy while it lives.
struct CopyRequests {
    int count = 0;
    CopyRequests() {
        engine::WatchPersistAfterWrite([this] { ++count; });
    }
    ~CopyRequests() { engine::WatchPersistAfterWrite(nullptr); }
};

}  // namespace

TEST(CopyQueue, OneCopyAtATimeAndOneMoreForAnyNumberOfWritesMeanwhile) {
    int started = 0;
    CopyQueue queue([&] { ++started; });
    queue.Request();
    EXPECT_EQ(started, 1);
    queue.Request();
    queue.Request();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(queue.Queued());
    queue.Finished(true);
    EXPECT_EQ(started, 2) << "the writes made meanwhile go out in one more copy";
    EXPECT_FALSE(queue.Queued());
    queue.Finished(true);
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(queue.InFlight());
    queue.Request();
    EXPECT_EQ(started, 3);
}

TEST(CopyQueue, ACopyThatEndsInsideItsStartStillTakesTheWriteMadeThere) {
    // The browser can refuse at once, before the start returns.
    int started = 0;
    CopyQueue* self = nullptr;
    CopyQueue queue([&] {
        if (++started == 1) self->Request();
        self->Finished(false, "refused");
    });
    self = &queue;
    queue.Request();
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(queue.InFlight());
    EXPECT_FALSE(queue.Queued());
}

TEST(CopyQueue, AFailureIsLoggedOnceUntilACopyGetsThroughAgain) {
    engine::LogCapture log;
    CopyQueue queue([] {});
    for (int i = 0; i < 3; ++i) {
        queue.Request();
        queue.Finished(false, "QuotaExceededError");
    }
    EXPECT_EQ(LinesWith(log, "could not copy the progress"), 1u);
    EXPECT_EQ(LinesWith(log, "QuotaExceededError"), 1u);
    queue.Request();
    queue.Finished(true);
    EXPECT_EQ(LinesWith(log, "reaches the browser's storage again"), 1u);
    queue.Request();
    queue.Finished(false, "gone");
    EXPECT_EQ(LinesWith(log, "could not copy the progress"), 2u);
}

// Every way a value becomes durable asks for a copy, on either journal: a
// write the store has reported saved and no copy followed is lost on reload.
TEST(StoreCopies, EveryDurableWriteAndEverySetAsideAsksForACopy) {
    for (Journal journal : {Journal::kWriteAhead, Journal::kRollback}) {
        SCOPED_TRACE(journal == Journal::kRollback ? "rollback" : "write-ahead");
        testutil::TempDir folder("truck-store-copies");
        const fs::path file = folder / "progress.db";
        CopyRequests copies;
        {
            SqliteStore store(file, journal);
            EXPECT_EQ(copies.count, 1) << "the new file";
            store.SetInt("TotalCoins", 100);
            store.SetFloat("MusicVolume", 0.5f);
            store.SetString("Name", "Driver");
            EXPECT_EQ(copies.count, 4);
            {
                engine::KeyValueStore::Transaction tx(store);
                store.SetInt("PlayerUnlocked2", 1);
                store.SetInt("TotalCoins", 0);
                EXPECT_EQ(copies.count, 4) << "nothing is in the file before the commit";
                ASSERT_TRUE(tx.Commit());
            }
            EXPECT_EQ(copies.count, 5) << "one copy for the whole transaction";
        }
        { SqliteStore reopened(file, journal); }
        EXPECT_EQ(copies.count, 5) << "opening a healthy file changes nothing";

        std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a database";
        SqliteStore fresh(file, journal);
        ASSERT_TRUE(fresh.MovedAside());
        EXPECT_EQ(copies.count, 6) << "the damaged file's new name and the fresh file";
    }
}

// A file the desktop left in write-ahead mode, with acknowledged writes still
// in its -wal, opens on the rollback journal with everything in it.
TEST(StoreCopies, AWriteAheadFileOpensOnTheRollbackJournalWithItsWal) {
    testutil::TempDir folder("truck-store-journal");
    const fs::path file = folder / "progress.db";
    const fs::path wal = folder / "progress.db-wal";
    auto* desktop = new SqliteStore(file, Journal::kWriteAhead);
    desktop->SetInt("TotalCoins", 4321);
    desktop->SetString("Name", "Driver");
    // Copied as it stands, -wal and all, the way a killed game leaves it.
    testutil::TempDir copy("truck-store-journal-copy");
    fs::copy_file(file, copy / "progress.db");
    ASSERT_TRUE(fs::exists(wal));
    fs::copy_file(wal, copy / "progress.db-wal");
    delete desktop;

    engine::LogCapture log;
    {
        SqliteStore browser(copy / "progress.db", Journal::kRollback);
        EXPECT_FALSE(browser.MovedAside());
        EXPECT_FALSE(browser.WalKeptAside());
        EXPECT_EQ(browser.GetInt("TotalCoins"), 4321);
        EXPECT_EQ(browser.GetString("Name"), "Driver");
        browser.SetInt("TotalCoins", 5);
        EXPECT_FALSE(fs::exists(copy / "progress.db-wal"));
        browser.Checkpoint();  // the page going to the background: nothing to fold, no error
    }
    SqliteStore again(copy / "progress.db", Journal::kRollback);
    EXPECT_EQ(again.GetInt("TotalCoins"), 5);
    EXPECT_FALSE(fs::exists(copy / "progress.db-journal"));
    EXPECT_EQ(LinesWith(log, "store:"), 0u);
}
