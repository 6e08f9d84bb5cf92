/*
 * Exercises the key-value stores through their public calls and, for the file store, through the
 * files they leave on disk. One parameterised fixture runs the same contract against the memory
 * store and both journal modes of the SQLite store, closing and reopening the file between write
 * and check. The later tests build a particular state on disk with raw bytes, raw SQL or a forked
 * child that ends without closing. They then open a store on it and check the values, the reported
 * side copies, the log lines and the folder's contents. Order matters throughout: a store must be
 * closed, or its process gone, before its files are read or replaced, and a log capture must exist
 * before the open it observes.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sqlite_store.h"
#include "tests/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::MemoryStore;
using engine::SqliteStore;
using namespace std::string_literals;

// A folder of its own under the system temp folder, removed afterwards.
struct TempFolder : testutil::TempDir {
    TempFolder() : TempDir("truck-store-test") {}
};

// A file that cannot be opened gives an empty string, so a caller cannot tell a missing file from
// an empty one by the result alone.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content and reports no failure. The parent folder must already exist, because
// an output stream creates files but no folders.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The seed fixes the sequence, so a damaged file has the same bytes in each run and a failure can
// be repeated. Each byte is the low eight bits of one generator step.
std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Appends to the file name itself. The path operator "/" would add a separator, whereas
// "progress.db" with "-wal" must give "progress.db-wal", the name SQLite uses for the companion
// file.
fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Both texts must be in the same line, not spread over two. An empty string is found in any line,
// so passing "" as the second text searches for the first alone.
bool SomeLineHasBoth(const engine::LogCapture& log, const std::string& a, const std::string& b) {
    for (const auto& line : log.Lines())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// Runs raw SQL against a file, to build databases our store would never write.
void RawSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed assertion returns from this helper only. The calling test goes on unless it checks
    // for a fatal failure itself.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    // SQLite sets the message only on failure and it belongs to the caller. Freeing null does
    // nothing, so the success path needs no branch.
    sqlite3_free(error);
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// Behaviour both stores share: run against each, and for the file store also
// across closing and reopening.

// kSqliteRollback: the file store on the rollback journal, as in the browser.
enum class Backend { kMemory, kSqlite, kSqliteRollback };
// Supplies both the printed parameter and the test name suffix, so each result may hold only
// letters, digits and underscores, which is what GoogleTest accepts in a name.
const char* NameOf(Backend b) {
    switch (b) {
        case Backend::kMemory:
            return "Memory";
        case Backend::kSqlite:
            return "Sqlite";
        case Backend::kSqliteRollback:
            return "SqliteRollback";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new backend lacks a name.
    return "?";
}
// Read by CTest's test names, which otherwise carry the value's raw bytes.
void PrintTo(Backend b, std::ostream* os) { *os << NameOf(b); }

// GoogleTest builds a new fixture for each test and parameter, so each run starts with its own
// empty folder and no store from an earlier test.
class StoreContract : public ::testing::TestWithParam<Backend> {
protected:
    // The first open takes the same path as later ones, so a test body can use store() at once.
    void SetUp() override { Reopen(); }

    // The memory store keeps its contents; the file store is closed and opened again.
    void Reopen() {
        if (GetParam() == Backend::kMemory) {
            if (!memory_) memory_ = std::make_unique<MemoryStore>();
            return;
        }
        // The old store must go first. Assigning straight from make_unique would construct the new
        // store while the old one still held the file, and the test would never cross a real
        // close.
        sqlite_.reset();
        sqlite_ = std::make_unique<SqliteStore>(folder_.path() / "progress.db",
                                                GetParam() == Backend::kSqliteRollback
                                                    ? SqliteStore::Journal::kRollback
                                                    : SqliteStore::Journal::kWriteAhead);
        // A new file, or one the store itself closed, must never be taken for damage. Without this
        // check a wrongly moved file would show up only as lost values.
        ASSERT_FALSE(sqlite_->MovedAside());
    }

    // Only the memory backend ever fills memory_, so that pointer picks the store. Call this again
    // after Reopen(): for the file backends an earlier reference points at a destroyed object.
    KeyValueStore& store() {
        if (memory_) return *memory_;
        return *sqlite_;
    }

    // Declared before the stores because members are destroyed in reverse order: the database is
    // closed first, and then its folder is removed.
    TempFolder folder_;
    std::unique_ptr<MemoryStore> memory_;
    std::unique_ptr<SqliteStore> sqlite_;
};

const std::vector<int32_t> kInts = {
    0, 1, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};

// These values include pairs and cases that "==" judges wrongly: 0.0f equals -0.0f, and a NaN does
// not equal itself. ExpectSamples therefore compares bit patterns.
const std::vector<float> kFloats = {
    0.0f,
    -0.0f,
    1.0f,
    0.1f,
    -123.456f,
    std::numeric_limits<float>::denorm_min(),
    FLT_MIN,
    FLT_MAX,
    -FLT_MAX,
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    std::bit_cast<float>(0xffc0'1234u),  // a negative NaN with a payload
};

// The "s" suffix keeps the bytes after the NUL, since a plain literal would end there when
// converted to a string. The last sample is longer than the largest SQLite page, so it cannot fit
// in one.
const std::vector<std::string> kStrings = {
    "",
    "Driver",
    "Grüße aus München, 東京の運転手, 🚚🛢️",
    "embedded\0nul"s,
    "\xff\xfe not UTF-8 \xc3",
    std::string(100000, 'x'),
};

// Keys that must be stored as the bytes they are: SQL text, quotes, wildcards,
// multi-byte text, a NUL, and prefixes of one another.
const std::vector<std::string> kOddKeys = {
    "",
    "'; DROP TABLE prefs; --",
    "\" OR 1=1 --",
    "key') ; DELETE FROM prefs; SELECT ('",
    "%",
    "_",
    "Mode0Level1Unlocked",
    "Mode0Level1Unlocked ",
    "Spieler Größe",
    "トラック",
    "🚚",
    "nul\0inside"s,
    "nul"s,
};

// Writes under numbered keys such as "int0" and "string5", which ExpectSamples rebuilds in the
// same way. The two functions must keep the same prefixes and order.
void WriteSamples(KeyValueStore& s) {
    for (size_t i = 0; i < kInts.size(); ++i) s.SetInt("int" + std::to_string(i), kInts[i]);
    for (size_t i = 0; i < kFloats.size(); ++i) s.SetFloat("float" + std::to_string(i), kFloats[i]);
    for (size_t i = 0; i < kStrings.size(); ++i)
        s.SetString("string" + std::to_string(i), kStrings[i]);
    // The value is the key's index, so mixed-up keys are noticed. If a key were cut at its NUL,
    // "nul\0inside" (11) and "nul" (12) would share one row and the first would read back 12.
    for (size_t i = 0; i < kOddKeys.size(); ++i) s.SetInt(kOddKeys[i], static_cast<int32_t>(i));
}

// The defaults passed here (7, 7.0f, "default" and -1) are none of the sample values, so a key
// that was lost cannot pass by returning its default.
void ExpectSamples(KeyValueStore& s) {
    for (size_t i = 0; i < kInts.size(); ++i)
        EXPECT_EQ(s.GetInt("int" + std::to_string(i), 7), kInts[i]) << i;
    // Comparing bits tells -0.0f from 0.0f and checks that a NaN keeps its sign and payload.
    for (size_t i = 0; i < kFloats.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat("float" + std::to_string(i), 7.0f)),
                  std::bit_cast<uint32_t>(kFloats[i]))
            << i;
    for (size_t i = 0; i < kStrings.size(); ++i)
        EXPECT_EQ(s.GetString("string" + std::to_string(i), "default"), kStrings[i]) << i;
    for (size_t i = 0; i < kOddKeys.size(); ++i)
        EXPECT_EQ(s.GetInt(kOddKeys[i], -1), static_cast<int32_t>(i)) << kOddKeys[i];
}

TEST_P(StoreContract, ValuesAndKeysRoundTripExactly) {
    WriteSamples(store());
    // This first check reads through the store that wrote. The one after Reopen() shows that, for
    // the file backends, the same values came from disk.
    ExpectSamples(store());
    Reopen();
    ExpectSamples(store());
}

TEST_P(StoreContract, OverwriteKeepsOneValuePerKey) {
    store().SetInt("TotalCoins", 10);
    store().SetInt("TotalCoins", 20);
    EXPECT_EQ(store().GetInt("TotalCoins"), 20);
    // Writing another type replaces the value and its type under the same key. The earlier 20 must
    // not remain readable as an int, so the last line expects the default -5.
    store().SetString("TotalCoins", "many");
    Reopen();
    EXPECT_EQ(store().GetString("TotalCoins"), "many");
    EXPECT_EQ(store().GetInt("TotalCoins", -5), -5);
}

TEST_P(StoreContract, WrongTypeReadsDefaultAndHasKeySeesEveryType) {
    store().SetInt("i", 3);
    store().SetFloat("f", 0.5f);
    store().SetString("s", "text");
    store().SetString("empty", "");
    Reopen();

    EXPECT_EQ(store().GetFloat("i", 9.5f), 9.5f);
    EXPECT_EQ(store().GetString("i", "dflt"), "dflt");
    EXPECT_EQ(store().GetInt("f", 9), 9);
    EXPECT_EQ(store().GetString("f", "dflt"), "dflt");
    EXPECT_EQ(store().GetInt("s", 9), 9);
    EXPECT_EQ(store().GetFloat("s", 9.5f), 9.5f);
    // A stored empty string counts as a value, so the default must not take its place.
    EXPECT_EQ(store().GetString("empty", "dflt"), "");

    for (const char* key : {"i", "f", "s", "empty"}) EXPECT_TRUE(store().HasKey(key)) << key;
    EXPECT_FALSE(store().HasKey("absent"));
    // Only "i" was written. Keys differ by case, so "I" must be absent.
    EXPECT_FALSE(store().HasKey("I"));
    EXPECT_EQ(store().GetInt("absent", 11), 11);
    EXPECT_EQ(store().GetFloat("absent", 1.0f), 1.0f);
    EXPECT_EQ(store().GetString("absent", "dflt"), "dflt");
}

TEST_P(StoreContract, SqlInKeysAndValuesIsJustData) {
    const std::string nasty = "x'); DROP TABLE prefs; --";
    store().SetString(nasty, nasty);
    store().SetInt("after", 1);
    Reopen();
    EXPECT_EQ(store().GetString(nasty), nasty);
    EXPECT_EQ(store().GetInt("after"), 1);
    // If the quote in the key had ended an SQL literal early, the row would have been stored under
    // "x".
    EXPECT_FALSE(store().HasKey("x"));
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& param) {
    return NameOf(param.param);
}

// GoogleTest pairs suites and parameters when the tests are registered to run, so this also covers
// the TEST_P that follows it.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContract,
                         ::testing::Values(Backend::kMemory, Backend::kSqlite,
                                           Backend::kSqliteRollback),
                         BackendName);

// Several writes that must land together.
TEST_P(StoreContract, TransactionLandsAllItsWritesOrNone) {
    using Transaction = KeyValueStore::Transaction;
    // Gives the first transaction a balance to spend: 500 - 500 leaves 0, and each later block
    // that must fail tries to replace that 0 with a negative amount.
    store().SetInt("TotalCoins", 500);
    {
        Transaction tx(store());
        store().SetInt("PlayerUnlocked2", 1);
        // Reads and writes the same key within one transaction, so the read must see the committed
        // 500 before the write holds back 0.
        store().SetInt("TotalCoins", store().GetInt("TotalCoins") - 500);
        store().SetString("Name", "Ana");
        // Inside, reads see the writes held back.
        EXPECT_EQ(store().GetInt("TotalCoins"), 0);
        EXPECT_TRUE(store().HasKey("PlayerUnlocked2"));
        EXPECT_TRUE(tx.Commit());
        EXPECT_FALSE(tx.Commit());  // once only
    }
    {
        // Leaving the block destroys the transaction without a commit, which drops both writes.
        // TotalCoins must still be 0 afterwards, not -700.
        Transaction left(store());
        store().SetInt("PlayerUnlocked3", 1);
        store().SetInt("TotalCoins", -700);
    }  // never committed
    {
        Transaction outer(store());
        store().SetInt("PlayerUnlocked4", 1);
        {
            Transaction inner(store());
            store().SetInt("TotalCoins", -900);
        }  // an inner one left uncommitted sinks the outer one
        // The whole nest fails together, so PlayerUnlocked4, written by the outer transaction
        // before the inner one began, is dropped as well.
        EXPECT_FALSE(outer.Commit());
    }
    {
        Transaction outer(store());
        {
            Transaction inner(store());
            store().SetInt("UnlockedLevels", 3);
            // The inner commit reports success while the outer one is still open. Its write lands
            // together with Score when the outer transaction commits.
            EXPECT_TRUE(inner.Commit());
        }
        store().SetInt("Score", 30);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_TRUE(Transaction(store()).Commit());  // an empty one is no failure

    // The first pass reads the store that ran the transactions, the second reads it after a
    // reopen. Reading TotalCoins with default -1 tells a stored 0 from a key that is gone.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "open" : "reopened");
        EXPECT_EQ(store().GetInt("TotalCoins", -1), 0);
        EXPECT_EQ(store().GetInt("PlayerUnlocked2"), 1);
        EXPECT_EQ(store().GetString("Name"), "Ana");
        EXPECT_FALSE(store().HasKey("PlayerUnlocked3"));
        EXPECT_FALSE(store().HasKey("PlayerUnlocked4"));
        EXPECT_EQ(store().GetInt("UnlockedLevels"), 3);
        EXPECT_EQ(store().GetInt("Score"), 30);
        Reopen();
    }
}

// A commit SQLite refuses (another connection holds the write lock past the
// busy wait) reports false and leaves the store as it was, in memory too.
TEST(SqliteStoreTransaction, RefusedCommitSavesNothingAndSaysSo) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    SqliteStore store(file);
    // Saved before the other connection takes its lock, so 500 is the committed value that the
    // refused transaction must leave in place.
    store.SetInt("TotalCoins", 500);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would take no lock until its first
    // statement, and the commit below would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    {
        KeyValueStore::Transaction tx(store);
        store.SetInt("PlayerUnlocked2", 1);
        store.SetInt("TotalCoins", 0);
        EXPECT_FALSE(tx.Commit());
    }
    // Releases the lock before the store is used again, since the second transaction below has to
    // succeed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(SomeLineHasBoth(log, "none of them was saved", ""));
    // Read through the same store that was refused, so this also shows that the writes held back
    // in memory were dropped.
    EXPECT_EQ(store.GetInt("TotalCoins"), 500);
    EXPECT_FALSE(store.HasKey("PlayerUnlocked2"));
    // The store goes on working.
    KeyValueStore::Transaction tx(store);
    store.SetInt("PlayerUnlocked2", 1);
    EXPECT_TRUE(tx.Commit());
    // Opens the file a second time, so the value must come from the database and not from anything
    // the first store holds in memory.
    SqliteStore again(file);
    EXPECT_EQ(again.GetInt("PlayerUnlocked2"), 1);
}

// ---------------------------------------------------------------------------
// Damaged files

// A healthy file of ours with enough rows to span several pages.
std::string HealthyDatabaseBytes(const fs::path& scratch) {
    {
        SqliteStore s(scratch);
        // 400 values of 60 bytes make 24000 bytes of text alone, above the 3 * 4096 = 12288 that
        // the truncation case requires.
        for (int i = 0; i < 400; ++i)
            s.SetString("key" + std::to_string(i),
                        std::string(60, static_cast<char>('a' + i % 26)));
    }
    // Read only after the block above has closed the store. Closing the last connection moves the
    // -wal's content into the main file, which is the only file read here.
    return ReadBytes(scratch);
}

// One way to produce a file the store must refuse. make runs before any store is opened on the
// file, and both folders it uses must exist by then.
struct DamageCase {
    const char* name;
    // Writes the damaged file at the given path; the folder has a scratch area.
    std::function<void(const fs::path& file, const fs::path& scratch)> make;
};

const std::vector<DamageCase> kDamageCases = {
    {"random bytes",
     [](const fs::path& f, const fs::path&) { WriteBytes(f, RandomBytes(8192, 7)); }},
    {"text file",
     [](const fs::path& f, const fs::path&) { WriteBytes(f, "TotalCoins=500\nName=Driver\n"); }},
    {"truncated to half",
     [](const fs::path& f, const fs::path& scratch) {
         const std::string bytes = HealthyDatabaseBytes(scratch / "healthy.db");
         // Fails only the lambda. The test that calls make checks for a fatal failure afterwards,
         // so it does not go on with an unwritten file.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Keeps the valid header but loses half of the pages, so a check of the first bytes alone
         // would accept this file.
         WriteBytes(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"truncated to one page",
     [](const fs::path& f, const fs::path& scratch) {
         // 4096 is SQLite's default page size. What is left is a whole first page that refers to
         // pages no longer in the file.
         WriteBytes(f, HealthyDatabaseBytes(scratch / "healthy.db").substr(0, 4096));
     }},
    {"cut inside the header page",
     [](const fs::path& f, const fs::path& scratch) {
         // SQLite's file header takes 100 bytes, so a cut at 150 leaves the header complete and
         // the rest of its page missing.
         WriteBytes(f, HealthyDatabaseBytes(scratch / "healthy.db").substr(0, 150));
     }},
    // Too short to be a database: SQLite would take these as a new, empty one.
    {"one byte", [](const fs::path& f, const fs::path&) { WriteBytes(f, "x"); }},
    {"the magic string cut short",
     [](const fs::path& f, const fs::path&) { WriteBytes(f, "SQLite format"); }},
    {"table of the wrong shape",
     [](const fs::path& f, const fs::path&) {
         // The table has the expected name but two text columns, whereas the inserts further down
         // give prefs three values per row: key, type number and value.
         RawSql(f, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a', 'b');");
     }},
    {"another program's database",
     [](const fs::path& f, const fs::path&) {
         // This is a sound SQLite database, just not one of the store's. It must be moved aside
         // whole, not have a prefs table added to it.
         RawSql(f,
                "CREATE TABLE scores(player TEXT, points INTEGER); "
                "INSERT INTO scores VALUES('a', 1);");
     }},
};

TEST(SqliteStoreDamage, DamagedFileIsMovedAsideWithItsCompanionsAndStoreStartsEmpty) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so the companions and moved files of one kind of damage cannot
        // affect the next.
        TempFolder folder;
        const fs::path file = folder.path() / "data" / "progress.db";
        const fs::path scratch = folder.path() / "scratch";
        fs::create_directories(file.parent_path());
        fs::create_directories(scratch);
        c.make(file, scratch);
        // A failed assertion inside make returns from the lambda only, so the test has to stop
        // here itself.
        if (::testing::Test::HasFatalFailure()) return;
        // Taken before any store sees the file. It is the reference for showing later that moving
        // the file changed none of its bytes.
        const std::string original = ReadBytes(file);
        // Left-overs of the damaged file; they must travel with it.
        const std::string staleWal = RandomBytes(5000, 11);
        WriteBytes(WithSuffix(file, "-wal"), staleWal);
        // Only the presence of the moved -shm is checked later, not its content, unlike the main
        // file and the -wal.
        WriteBytes(WithSuffix(file, "-shm"), RandomBytes(32768, 12));

        fs::path moved;
        {
            // Created before the store because the line about the move is written while the store
            // opens.
            engine::LogCapture log;
            SqliteStore store(file);
            ASSERT_TRUE(store.MovedAside());
            // Copied out because the path is still needed after this block has destroyed the
            // store.
            moved = *store.MovedAside();
            EXPECT_EQ(moved.parent_path(), file.parent_path());
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // rest of the name is left open.
            EXPECT_EQ(moved.filename().string().rfind("progress.db.damaged-", 0), 0u) << moved;
            EXPECT_TRUE(SomeLineHasBoth(log, file.string(), moved.string()));

            EXPECT_EQ(store.GetInt("TotalCoins", 0), 0);
            EXPECT_FALSE(store.HasKey("Name"));
            EXPECT_FALSE(store.HasKey("key1"));
            store.SetInt("TotalCoins", 250);
        }
        // Compared after the store has written and closed, so neither the open, the write nor the
        // close touched the moved file.
        EXPECT_EQ(ReadBytes(moved), original);
        EXPECT_EQ(ReadBytes(WithSuffix(moved, "-wal")), staleWal);
        EXPECT_TRUE(fs::exists(WithSuffix(moved, "-shm")));

        // The fresh file is healthy: it opens in place and kept the new write.
        SqliteStore reopened(file);
        EXPECT_FALSE(reopened.MovedAside());
        EXPECT_EQ(reopened.GetInt("TotalCoins", 0), 250);
        // A second open of the fresh file must leave the earlier moved copy alone too.
        EXPECT_EQ(ReadBytes(moved), original);
    }
}

TEST(SqliteStoreDamage, EachDamagedFileGetsItsOwnName) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    std::vector<fs::path> moved;
    for (int i = 0; i < 3; ++i) {
        WriteBytes(file, "damage number " + std::to_string(i));
        // Lives for one turn of the loop, so the store is closed before the next turn overwrites
        // the file. The three moves follow quickly on one another, and their names must still
        // differ.
        SqliteStore store(file);
        ASSERT_TRUE(store.MovedAside());
        moved.push_back(*store.MovedAside());
    }
    EXPECT_NE(moved[0], moved[1]);
    EXPECT_NE(moved[1], moved[2]);
    EXPECT_NE(moved[0], moved[2]);
    // Matches each copy to the damage it was made from, so a later move that overwrote an earlier
    // copy would be noticed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadBytes(moved[i]), "damage number " + std::to_string(i));
}

TEST(SqliteStoreDamage, EmptyFileIsANewStoreNotDamage) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    // SQLite takes a zero-length file as a new database, and so must the store. The one-byte case
    // in kDamageCases is the other side of this limit.
    WriteBytes(file, "");
    SqliteStore store(file);
    EXPECT_FALSE(store.MovedAside());
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a"), 1);
}

// ---------------------------------------------------------------------------
// A damaged -wal beside a healthy file

// Leaves progress.db with a -wal that holds acknowledged writes, as a killed
// game does: a child writes and ends without closing the store.
void WriteAndDieWithoutClosing(const fs::path& file, int first, int count) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit. That skips destructors and exit handlers, so SQLite
    // never gets the close that would empty the -wal, and the child never returns into the test
    // runner.
    if (child == 0) {
        {
            auto* store = new SqliteStore(file);  // never closed, on purpose
            for (int i = first; i < first + count; ++i)
                store->SetString("wal" + std::to_string(i), std::string(300, 'w'));
            // Written last, so it is the first commit lost when the end of the -wal is cut. With
            // first 0 and count 40 it stores 40.
            store->SetInt("TotalCoins", first + count);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Any failure here returns to the caller only, so callers check HasFatalFailure() before they
    // rely on the -wal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Finds the copies by name alone, so it works only for a database called "progress.db". A moved
// main file has the same prefix but lacks the "-wal" ending.
std::vector<fs::path> DamagedWalCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("progress.db.damaged-", 0) == 0 && name.ends_with("-wal"))
            out.push_back(e.path());
    }
    return out;
}

// Describes one state of the -wal and what the next open must do with it: keep a copy aside, or
// replay what is whole without a copy.
struct WalCase {
    const char* name;
    // Changes the -wal's bytes; null leaves it as the killed game left it.
    std::function<void(std::string& wal)> damage;
    // True where bytes in the middle or the header are broken, so commits behind the damage would
    // be lost. A shortened end alone does not count.
    bool keptAside;
    // When not kept: what reads back. A cut end loses the commit it cut
    // (TotalCoins, written last) but nothing before it.
    int32_t coins = 0;
    // Whether all 40 "wal" keys must be back. If false, only their order is checked, since the
    // number of commits before the cut is not fixed.
    bool everyWalKey = false;
};

// The expected coins follow from write order. The file first holds 5 and the child's last commit
// sets 40, so an intact -wal reads 40 and either cut reads 5. Losing 100 bytes breaks only the
// last frame, so all 40 keys before it remain.
const std::vector<WalCase> kWalCases = {
    {"intact", nullptr, false, 40, true},
    {"garbage header", [](std::string& w) { w.replace(0, 32, RandomBytes(32, 3)); }, true},
    {"flipped bits in a frame before later commits",
     [](std::string& w) {
         // Changes one bit in each of two neighbouring bytes a third of the way in. SQLite's frame
         // checksums build on one another, so replay stops there although whole commits follow.
         w[w.size() / 3] = static_cast<char>(w[w.size() / 3] ^ 0x10);
         w[w.size() / 3 + 1] = static_cast<char>(w[w.size() / 3 + 1] ^ 0x01);
     },
     true},
    {"cut in half", [](std::string& w) { w.resize(w.size() / 2); }, false, 5, false},
    {"last frame cut short", [](std::string& w) { w.resize(w.size() - 100); }, false, 5, true},
};

TEST(SqliteStoreWal, WalLosingCommitsIsKeptAsideAndACrashLeftoverIsReplayedWithoutACopy) {
    for (const WalCase& c : kWalCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.path() / "progress.db";
        {
            SqliteStore store(file);
            // Saved and closed normally, so 5 is in the main file and remains readable whatever
            // happens to the -wal.
            store.SetInt("TotalCoins", 5);
        }
        WriteAndDieWithoutClosing(file, 0, 40);
        if (::testing::Test::HasFatalFailure()) return;
        const fs::path walPath = WithSuffix(file, "-wal");
        std::string wal = ReadBytes(walPath);
        // 40 values of 300 bytes make at least 12000 bytes. A smaller -wal would mean the writes
        // were not in it, and the cases would prove nothing.
        ASSERT_GT(wal.size(), 40u * 300u);
        // An empty std::function tests false, so the intact case leaves the file exactly as the
        // child did.
        if (c.damage) {
            c.damage(wal);
            WriteBytes(walPath, wal);
        }

        engine::LogCapture log;
        {
            SqliteStore store(file);
            EXPECT_FALSE(store.MovedAside());  // the main file is healthy
            const auto copies = DamagedWalCopies(folder.path());
            if (c.keptAside) {
                ASSERT_EQ(copies.size(), 1u);
                // The copy must hold the damaged bytes as they were before the open, not what
                // SQLite made of them.
                EXPECT_EQ(ReadBytes(copies[0]), wal);
                ASSERT_TRUE(store.WalKeptAside());
                EXPECT_EQ(*store.WalKeptAside(), copies[0]);
                EXPECT_TRUE(SomeLineHasBoth(log, walPath.string(), copies[0].string()));
            } else {
                EXPECT_TRUE(copies.empty());
                EXPECT_FALSE(store.WalKeptAside());
                EXPECT_EQ(store.GetInt("TotalCoins"), c.coins);
                // What was replayed is a run of writes from the first on.
                bool before = true;
                for (int i = 0; i < 40; ++i) {
                    const bool has = store.HasKey("wal" + std::to_string(i));
                    if (c.everyWalKey) {
                        EXPECT_TRUE(has) << i;
                    }
                    // Fails when a key is present after one that was absent. Present, present,
                    // absent, absent passes. Present, absent, present fails at the third key,
                    // because replay may stop early but must not skip a commit.
                    EXPECT_FALSE(has && !before) << i;
                    before = has;
                }
            }
            // Shows that the store still takes writes after either outcome. The value is read back
            // by the second open below.
            store.SetInt("after", 1);
        }
        // Nothing of the open is left behind but the kept copy.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(folder.path())) {
            (void)e;
            ++files;
        }
        // The closed database is one file and the kept copy makes two. A -wal or -shm still lying
        // there would raise the count.
        EXPECT_EQ(files, c.keptAside ? 2u : 1u);
        SqliteStore again(file);
        EXPECT_EQ(again.GetInt("after"), 1);
        // The damage was dealt with on the first open, so the next one must not report or copy it
        // again.
        EXPECT_FALSE(again.WalKeptAside());
    }
}

TEST(SqliteStoreWal, FramesLeftFromBeforeARestartAreNoDamage) {
    TempFolder folder;
    // SQLite's default threshold for the automatic checkpoint is 1000 pages, and 1300 separate
    // writes go past it.
    const fs::path file = folder.path() / "progress.db";
    // Past SQLite's automatic checkpoint the -wal starts over from its top,
    // leaving older frames of an earlier round behind the new ones.
    WriteAndDieWithoutClosing(file, 0, 1300);
    if (::testing::Test::HasFatalFailure()) return;
    SqliteStore store(file);
    EXPECT_FALSE(store.WalKeptAside());
    EXPECT_TRUE(DamagedWalCopies(folder.path()).empty());
    // The newest commit has to be the one replayed. Taking the old frames at the end for lost
    // commits would have produced a copy above.
    EXPECT_EQ(store.GetInt("TotalCoins"), 1300);
}

// A transaction of many pages that was being written when the game died:
// its frames end at a page boundary before the commit frame. That is what a
// kill leaves, not damage, and restarts after it must not pile up copies.
TEST(SqliteStoreWal, UncommittedFramesCutAtAPageBoundaryAreNoDamage) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* store = new SqliteStore(file);  // never closed, on purpose
        store->SetInt("TotalCoins", 7);
        // One write is one commit, so its frames count only once the last of them, which carries
        // the commit mark, is there.
        store->SetString("big", std::string(100000, 'b'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const fs::path walPath = WithSuffix(file, "-wal");
    std::string wal = ReadBytes(walPath);
    ASSERT_GE(wal.size(), 32u);
    // A -wal starts with a 32-byte header that holds the page size at offset 8, high byte first:
    // 00 00 10 00 gives 4096. Going through uint8_t stops bytes from 0x80 up from being
    // sign-extended.
    const uint32_t pageSize = (uint32_t{static_cast<uint8_t>(wal[8])} << 24) |
                              (uint32_t{static_cast<uint8_t>(wal[9])} << 16) |
                              (uint32_t{static_cast<uint8_t>(wal[10])} << 8) |
                              uint32_t{static_cast<uint8_t>(wal[11])};
    // Each frame is a 24-byte header and one page, so a page size of 4096 gives 4120 bytes per
    // frame.
    const size_t frame = 24 + pageSize;
    // With 4120-byte frames this asks for more than 41232 bytes, so removing one frame still
    // leaves many uncommitted ones behind.
    ASSERT_GT(wal.size(), 32 + 10 * frame);  // the big value took many frames
    wal.resize(wal.size() - frame);          // its commit frame never got written
    WriteBytes(walPath, wal);

    for (int start = 0; start < 3; ++start) {
        engine::LogCapture log;
        SqliteStore store(file);
        EXPECT_FALSE(store.WalKeptAside());
        // This was committed before the big value, so its frames are whole and must be replayed
        // even though the later ones are dropped.
        EXPECT_EQ(store.GetInt("TotalCoins"), 7);
        EXPECT_FALSE(store.HasKey("big"));
        EXPECT_FALSE(SomeLineHasBoth(log, "damaged", ""));
        // The next start finds the same leftover again, as after a new kill.
        WriteBytes(walPath, wal);
    }
    EXPECT_TRUE(DamagedWalCopies(folder.path()).empty());
}

TEST(SqliteStoreWal, WalBesideAMissingOrEmptyFileIsKeptAside) {
    // Without the main file's pages the -wal cannot be replayed into a whole database, but it
    // still holds what is left of the writes. It must be kept in both variants.
    for (bool emptyMain : {false, true}) {
        SCOPED_TRACE(emptyMain ? "empty file" : "no file");
        TempFolder folder;
        const fs::path file = folder.path() / "progress.db";
        WriteAndDieWithoutClosing(file, 0, 10);
        if (::testing::Test::HasFatalFailure()) return;
        // Read before the store opens, because the open moves the file away from this name.
        const std::string wal = ReadBytes(WithSuffix(file, "-wal"));
        if (emptyMain)
            WriteBytes(file, "");
        else
            fs::remove(file);
        SqliteStore store(file);
        ASSERT_TRUE(store.WalKeptAside());
        EXPECT_EQ(ReadBytes(*store.WalKeptAside()), wal);
    }
}

TEST(SqliteStoreWal, CheckpointAndCloseLeaveNoWal) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    const fs::path wal = WithSuffix(file, "-wal");
    {
        SqliteStore store(file);
        store.SetInt("TotalCoins", 7);
        ASSERT_GT(fs::file_size(wal), 0u);
        store.Checkpoint();
        // A checkpoint may copy the pages and leave the -wal at its old length. The store's must
        // also cut it to zero bytes.
        EXPECT_EQ(fs::file_size(wal), 0u);
        // Fills the -wal again, so that the size check after the pause proves something of its
        // own.
        store.SetInt("TotalCoins", 8);
        // The game going to the background empties it too.
        engine::InstallStore(&store);
        {
            // Pausing reaches the database through the installed store, so this store has to be
            // installed before SetAppPaused is called.
            engine::Engine e;
            e.SetAppPaused(true);
        }
        // Uninstalled while the store still exists, so later game code cannot reach a local object
        // of this test.
        engine::InstallStore(nullptr);
        EXPECT_EQ(fs::file_size(wal), 0u);
        // Written after the last checkpoint, so only closing the store can bring this value into
        // the main file.
        store.SetInt("TotalCoins", 9);
    }
    // Closing may delete the -wal or leave it empty. Both mean that no commit is waiting in it.
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0u);
    SqliteStore again(file);
    EXPECT_EQ(again.GetInt("TotalCoins"), 9);
}

// ---------------------------------------------------------------------------
// Values another tool wrote

TEST(SqliteStoreForeignValues, OutOfRangeNumbersReadAsTheNearestAndAreNotLost) {
    struct Case {
        const char* sqlValue;
        int32_t reads;
    };
    // Values where plain truncation would show: 4294967299 is 2^32 + 3 and would read as 3, and
    // -2147483649 would wrap to 2147483647. The last entry is the limit itself, which is in range
    // and must not be logged.
    const std::vector<Case> cases = {
        {"9223372036854775807", std::numeric_limits<int32_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int32_t>::min()},
        {"4294967299", std::numeric_limits<int32_t>::max()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"2147483647", std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlValue);
        TempFolder folder;
        const fs::path file = folder.path() / "progress.db";
        { SqliteStore create(file); }
        // The three values are the key, the type number (0 for an int) and the value. SQLite never
        // treats TEXT and BLOB as equal, so the key is cast to bytes. The temporary string lives
        // until the call has returned.
        RawSql(file, ("INSERT INTO prefs VALUES(CAST('TotalCoins' AS BLOB), 0, " +
                      std::string(c.sqlValue) + ")")
                         .c_str());
        {
            engine::LogCapture log;
            SqliteStore store(file);
            const int32_t read = store.GetInt("TotalCoins");
            EXPECT_EQ(read, c.reads);
            const bool outside = std::string(c.sqlValue) != "2147483647";
            EXPECT_EQ(SomeLineHasBoth(log, "TotalCoins", "32-bit"), outside);
            // A full wallet takes no more coins: the next save keeps what was read.
            store.SetInt("TotalCoins", read);
        }
        SqliteStore reopened(file);
        // The saved number is now the clamped one, so it reads the same without any clamping.
        EXPECT_EQ(reopened.GetInt("TotalCoins"), c.reads);
    }
}

TEST(SqliteStoreForeignValues, DoublesOutsideTheFloatRangeReadAsTheNearestFloat) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    { SqliteStore create(file); }
    // Type number 1 marks a float. Both numbers are finite but beyond FLT_MAX, about 3.4e38, so
    // they must read as the largest finite floats and not as infinity. The third row claims to be
    // an int but holds text.
    RawSql(file,
           "INSERT INTO prefs VALUES(CAST('big' AS BLOB), 1, 1e300);"
           "INSERT INTO prefs VALUES(CAST('small' AS BLOB), 1, -1e39);"
           "INSERT INTO prefs VALUES(CAST('text' AS BLOB), 0, 'seven');");
    SqliteStore store(file);
    EXPECT_EQ(store.GetFloat("big"), FLT_MAX);
    EXPECT_EQ(store.GetFloat("small"), -FLT_MAX);
    // A value that does not fit its type number reads as the default, while HasKey still reports
    // the row as present.
    EXPECT_EQ(store.GetInt("text", 4), 4);
    EXPECT_TRUE(store.HasKey("text"));
}

// ---------------------------------------------------------------------------
// No usable file

TEST(SqliteStoreFallback, UnusableLocationKeepsWorkingInMemory) {
    TempFolder folder;
    // A regular file where a folder should be: the folder cannot be created,
    // whatever our privileges.
    const fs::path blocker = folder.path() / "blocker";
    WriteBytes(blocker, "not a folder");
    // A folder where the file should be: it cannot be opened as a database.
    const fs::path folderAsFile = folder.path() / "progress.db";
    // The entry inside lets the end of the test show that the folder was neither emptied nor
    // replaced.
    fs::create_directories(folderAsFile / "inside");

    for (const fs::path& file : {blocker / "data" / "progress.db", folderAsFile}) {
        SCOPED_TRACE(file.string());
        engine::LogCapture log;
        SqliteStore store(file);
        // A location that cannot be used is not a damaged file, so nothing may be moved or
        // renamed.
        EXPECT_FALSE(store.MovedAside());
        EXPECT_TRUE(SomeLineHasBoth(log, file.string(), "memory"));
        // From here on reads and writes must behave like any other store, although nothing can
        // reach the disk.
        EXPECT_EQ(store.GetInt("TotalCoins", 3), 3);
        store.SetInt("TotalCoins", 40);
        store.SetString("Name", "Ana");
        EXPECT_EQ(store.GetInt("TotalCoins"), 40);
        EXPECT_EQ(store.GetString("Name"), "Ana");
        EXPECT_TRUE(store.HasKey("Name"));
    }
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
    EXPECT_TRUE(fs::is_directory(folderAsFile / "inside"));
}

TEST(SqliteStore, CreatesMissingFolders) {
    TempFolder folder;
    const fs::path file = folder.path() / "a" / "b" / "progress.db";
    {
        SqliteStore store(file);
        store.SetInt("x", 5);
    }
    // Creating "a" and "b" is not enough: the database must be a real file at the end of the path,
    // or the store would have been working in memory.
    EXPECT_TRUE(fs::is_regular_file(file));
    SqliteStore again(file);
    EXPECT_EQ(again.GetInt("x"), 5);
}

// Names that are not files: a FIFO would block any open of it for good, so
// the store must never open one. Each open runs in a child with an alarm, so a
// regression fails here instead of hanging the suite.
TEST(SqliteStoreNotAFile, FifoOrDeviceUnderAnyNameIsMovedAsideWithoutBlocking) {
    struct Case {
        const char* suffix;
        bool device;  // a link to /dev/null instead of a FIFO
    };
    // An empty suffix stands for the database itself, the others for companions SQLite would open
    // by name. The device case uses "-journal" to cover a link whose target is no regular file.
    const std::vector<Case> cases = {
        {"", false}, {"-wal", false}, {"-shm", false}, {"-journal", false}, {"-journal", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("progress.db") + c.suffix + (c.device ? " -> /dev/null" : ""));
        TempFolder folder;
        const fs::path file = folder.path() / "progress.db";
        {
            SqliteStore store(file);
            store.SetInt("TotalCoins", 5);
        }
        const fs::path odd = WithSuffix(file, c.suffix);
        // Clears the name for the odd entry and does nothing if there is none. With the empty
        // suffix this deletes the database and its 5 coins.
        fs::remove(odd);
        if (c.device)
            fs::create_symlink("/dev/null", odd);
        else
            ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // If the open blocks, the alarm's signal ends the child, WIFEXITED is then false and the
        // parent reports a hang. The parent opens the file only after the child has passed.
        if (child == 0) {
            ::alarm(20);
            engine::LogCapture log;
            SqliteStore store(file);
            store.SetInt("after", 1);
            // The child passes only if the entry was logged and MovedAside() is set exactly when
            // the main file was the odd one. A moved companion alone must not set it.
            const bool logged = SomeLineHasBoth(log, odd.string(), "not a file");
            ::_exit(logged && store.MovedAside().has_value() == (*c.suffix == '\0') ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the open hung or crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "no log line, or moved the wrong thing";

        // The odd entry now sits under a damaged name; the store works.
        size_t setAside = 0;
        // Counts entries that carry a damaged name and are still not regular files. The check
        // follows links, so the one to /dev/null counts just as a FIFO does.
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                !e.is_regular_file())
                ++setAside;
        EXPECT_EQ(setAside, 1u);
        // The child ended through _exit, so this open also has to pick up a store that was never
        // closed.
        SqliteStore again(file);
        EXPECT_EQ(again.GetInt("after"), 1);
        // A companion went alone: the progress beside it was kept.
        EXPECT_EQ(again.GetInt("TotalCoins", -1), *c.suffix == '\0' ? -1 : 5);
    }
}

// ---------------------------------------------------------------------------
// Durability: a write that returned survives the process being killed.

bool ReadValue(int fd, int32_t& value) {
    char* out = reinterpret_cast<char*>(&value);
    size_t got = 0;
    // A pipe may deliver fewer bytes than asked for, so the loop collects until the value is
    // complete. End of file or an error gives false, even after part of a value.
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, out + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    {
        SqliteStore store(file);
        // Continues after the last saved number, so later rounds never rewrite a key an earlier
        // round reported. With no "k" yet this is -1 + 1 = 0.
        const int32_t start = store.GetInt("k", -1) + 1;
        for (int32_t i = start; i < start + 1000000; ++i) {
            // The numbered key goes first, so "k" never names a number whose own key was not
            // written yet.
            store.SetInt("k" + std::to_string(i), i);
            store.SetInt("k", i);
            // Sent only after both writes have returned. That is what makes a reported number an
            // acknowledged one, which the parent may demand back.
            if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(2);
        }
    }
    ::_exit(0);
}

TEST(SqliteStoreDurability, AcknowledgedWritesSurviveSigkill) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    std::mt19937 rng(20240611);
    // Grows over all rounds, so each reopen checks the writes of earlier rounds again and not just
    // the newest.
    std::vector<int32_t> acknowledged;

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 40)(rng);
        // Up to 3 ms of extra running time after the last awaited report, so the kill lands at
        // different points of a write.
        const int delayMicros = std::uniform_int_distribution<int>(0, 3000)(rng);

        // Each side closes the end it does not use. If the parent kept its write end open, the
        // loop that drains the pipe after the kill would never see end of file and would wait for
        // good.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(file, fds[1]);
        }
        ::close(fds[1]);

        int32_t value = 0;
        int32_t lastThisRound = -1;
        for (int got = 0; got < reportsBeforeKill && ReadValue(fds[0], value); ++got) {
            acknowledged.push_back(value);
            lastThisRound = value;
        }
        ::usleep(static_cast<useconds_t>(delayMicros));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal exit would mean that the writer stopped on its own and no write was
        // interrupted.
        EXPECT_TRUE(WIFSIGNALED(status));
        // Reports that were sent before the kill landed count too.
        while (ReadValue(fds[0], value)) {
            acknowledged.push_back(value);
            lastThisRound = value;
        }
        ::close(fds[0]);
        // At least one report is awaited in each round, so a value below 0 means the child never
        // got a write through.
        ASSERT_GE(lastThisRound, 0);

        SqliteStore store(file);
        ASSERT_FALSE(store.MovedAside());
        for (int32_t v : acknowledged)
            ASSERT_EQ(store.GetInt("k" + std::to_string(v), -1), v) << "lost write " << v;
        const int32_t k = store.GetInt("k", -1);
        // Nothing reported may be missing, but "k" can be one ahead if the kill came after the
        // write and before its report. With 17 as the last report, both 17 and 18 are right.
        EXPECT_GE(k, lastThisRound);
        EXPECT_LE(k, lastThisRound + 1);
    }
}

// A purchase and a level completion, each one transaction, written over and
// over until the process is killed: whatever moment the kill comes, the file
// holds every key of a round or none. A round r leaves: the truck of round r
// owned and the next not, coins 10 lower per round, "UnlockedLevels" and the
// score at r, and a note long enough to take several pages (so a kill can
// land between the frames of one commit).
constexpr int32_t kStartCoins = 1000000;
// Lengths run from 5000 to 7999, and two rounds in a row never share one: round 1 gives 5001,
// round 2 gives 5002. A note left from the previous round is therefore noticed.
std::string RoundNote(int32_t round) { return std::string(5000 + round % 3000, 'n'); }

[[noreturn]] void RunTransactionWriter(const fs::path& file, int reportFd) {
    {
        SqliteStore store(file);
        // Picks up after the last completed round. A new store has to read as round 0, so the
        // first round is 1.
        for (int32_t round = store.GetInt("Round") + 1;; ++round) {
            // As the garage does: an owned truck is not bought again.
            if (!store.HasKey("PlayerUnlocked" + std::to_string(round))) {
                // A kill between the two transactions leaves this one done and the round open. The
                // check above then skips it on the next start, or the 4 coins would be taken
                // twice.
                KeyValueStore::Transaction purchase(store);
                store.SetInt("PlayerUnlocked" + std::to_string(round), 1);
                // The first purchase starts from the default, as no balance is saved yet: 1000000
                // - 4 = 999996. The completion then takes 6 more, giving 999990 after round 1.
                store.SetInt("TotalCoins", store.GetInt("TotalCoins", kStartCoins) - 4);
                if (!purchase.Commit()) ::_exit(3);
            }
            {
                KeyValueStore::Transaction completion(store);
                store.SetInt("Mode0Level" + std::to_string(round) + "Unlocked", 1);
                store.SetInt("TotalCoins", store.GetInt("TotalCoins") - 6);
                store.SetInt("UnlockedLevels", round);
                store.SetInt("Score", round * 3);
                store.SetString("Note", RoundNote(round));
                // Saved in the same transaction as the keys it vouches for, so reading Round tells
                // which level, score and note must be there.
                store.SetInt("Round", round);
                if (!completion.Commit()) ::_exit(3);
            }
            // Reported only after both commits returned true, so the parent may count this round
            // as saved.
            if (::write(reportFd, &round, sizeof round) != static_cast<ssize_t>(sizeof round))
                ::_exit(2);
        }
    }
}

// What the file must hold after round `r` (and perhaps the purchase of r + 1).
void ExpectWholeRounds(SqliteStore& store) {
    const int32_t r = store.GetInt("Round");
    const bool nextBought = store.HasKey("PlayerUnlocked" + std::to_string(r + 1));
    // After three rounds with the fourth truck already bought, the balance must be 1000000 - 30 -
    // 4 = 999966. Any other number means half a transaction was saved.
    ASSERT_EQ(store.GetInt("TotalCoins", kStartCoins), kStartCoins - 10 * r - (nextBought ? 4 : 0))
        << "round " << r;
    // Two purchases ahead would mean that a purchase was kept while the completion before it was
    // lost.
    ASSERT_FALSE(store.HasKey("PlayerUnlocked" + std::to_string(r + 2)));
    ASSERT_FALSE(store.HasKey("Mode0Level" + std::to_string(r + 1) + "Unlocked"));
    ASSERT_EQ(store.GetInt("UnlockedLevels"), r);
    ASSERT_EQ(store.GetInt("Score"), r * 3);
    // Before the first completion there is no truck, level or note to compare.
    if (r > 0) {
        ASSERT_EQ(store.GetInt("PlayerUnlocked" + std::to_string(r)), 1);
        ASSERT_EQ(store.GetInt("Mode0Level" + std::to_string(r) + "Unlocked"), 1);
        ASSERT_EQ(store.GetString("Note"), RoundNote(r));
    }
}

// A few seconds by default; TRUCK_STORE_KILL_ROUNDS=500 (say) for the long form.
TEST(SqliteStoreDurability, KilledTransactionsNeverLeaveASplitState) {
    int kills = 40;
    // Text that is not a number turns into 0, which the lower limit raises to 1, so the test
    // always kills at least once.
    if (const char* env = std::getenv("TRUCK_STORE_KILL_ROUNDS"))
        kills = std::max(1, std::atoi(env));
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    std::mt19937 rng(20261225);
    // The highest round any writer has reported so far. The stored round must never fall below it.
    int32_t acknowledged = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Zero is possible here, unlike in the test above, so a kill can also land while the
        // writer is still opening the store.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(0, 6)(rng);
        const int delayMicros = std::uniform_int_distribution<int>(0, 12000)(rng);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunTransactionWriter(file, fds[1]);
        }
        ::close(fds[1]);
        int32_t round = 0;
        for (int got = 0; got < reportsBeforeKill && ReadValue(fds[0], round); ++got)
            acknowledged = std::max(acknowledged, round);
        ::usleep(static_cast<useconds_t>(delayMicros));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The writer loops without end, so a normal exit comes from a refused commit (3) or a
        // failed report (2).
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        while (ReadValue(fds[0], round)) acknowledged = std::max(acknowledged, round);
        ::close(fds[0]);

        SqliteStore store(file);
        ASSERT_FALSE(store.MovedAside());
        ASSERT_FALSE(store.WalKeptAside()) << "a kill's leftover was taken for damage";
        ExpectWholeRounds(store);
        // The stored round may be higher than the reported one, because a kill can fall between
        // the commit and its report.
        ASSERT_GE(store.GetInt("Round"), acknowledged) << "an acknowledged round was lost";
    }
}

// ---------------------------------------------------------------------------
// Where the store lives and how game code reaches it

class ScopedEnv {
public:
    // Keeps a copy of the text, since the pointer from getenv may stop being valid once the
    // variable is changed.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    // Runs even when an assertion ends the test early. It restores an unset variable as unset and
    // not as empty.
    ~ScopedEnv() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Null removes the variable, while "" sets it to an empty text. The test needs both, as they
    // are different inputs to the code under test.
    void Set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    // Holds the pointer only, so the name must outlive the object. The callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DefaultDataFolder, FollowsXdgThenHomeThenWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME, and an empty HOME counts
    // as none, which leaves the folder under the working folder.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/ana", "/data/xdg/truckgame"},
        {"relative/xdg", "/home/ana", "/home/ana/.local/share/truckgame"},
        {"", "/home/ana", "/home/ana/.local/share/truckgame"},
        {nullptr, "/home/ana", "/home/ana/.local/share/truckgame"},
        {nullptr, nullptr, "./truckgame-data"},
        {nullptr, "", "./truckgame-data"},
    };
    // Both guards live outside the loop, so the values from before the test return only after the
    // last case.
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(engine::DefaultDataFolder(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

TEST(InstalledStore, FallsBackToMemoryAndForgetsDestroyedStores) {
    // Removes whatever an earlier test may have installed, so the next write is sure to go to the
    // fallback.
    engine::InstallStore(nullptr);
    engine::Store().SetInt("fallback", 1);
    EXPECT_EQ(engine::Store().GetInt("fallback"), 1);

    TempFolder folder;
    {
        SqliteStore file(folder.path() / "progress.db");
        engine::InstallStore(&file);
        // Compares addresses, because equal contents would not show which object answers.
        EXPECT_EQ(&engine::Store(), &file);
        engine::Store().SetInt("saved", 2);
        // Installing a store switches to it and copies nothing over from the fallback.
        EXPECT_FALSE(engine::Store().HasKey("fallback"));
    }
    // The installed store is gone; the fallback is back, not a dangling pointer.
    EXPECT_EQ(engine::Store().GetInt("fallback"), 1);
    {
        MemoryStore memory;
        // The same rule has to hold for a memory store: being destroyed while installed brings the
        // fallback back.
        engine::InstallStore(&memory);
        EXPECT_EQ(&engine::Store(), &memory);
    }
    EXPECT_EQ(engine::Store().GetInt("fallback"), 1);
    // The value written through the installed store must be in the file, although the fallback
    // took over when that store was destroyed.
    SqliteStore reopened(folder.path() / "progress.db");
    EXPECT_EQ(reopened.GetInt("saved"), 2);
}

}  // namespace
