// engine/store: the persistent key-value store's interface, the in-memory
// store and the store game code reaches. The file store is engine/sqlite_store.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The flat map of string keys to 32-bit ints, 32-bit floats and strings that
// everything the game remembers goes through. A key holds one value of one
// type; reading it as another type gives the default.
class KeyValueStore {
public:
    class Transaction;

    KeyValueStore() = default;
    virtual ~KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Folds pending writes into the main file, so nothing of the store hangs on
    // a side file while the game is in the background or gone. A no-op where
    // there is no such file.
    virtual void Checkpoint() {}

protected:
    // The three steps of a Transaction; called only by it, outermost only.
    // Between Begin and Commit/Rollback the writes are held back and the reads
    // see them.
    virtual void BeginTransaction() = 0;
    // Makes every held write durable at once, or none of them (false).
    virtual bool CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;

private:
    int openTransactions_ = 0;
    bool innerAbandoned_ = false;
};

// Writes that must land together (a purchase: the truck and the coins) go
// through one of these: all of them are durable when Commit returns true, and
// none of them if it returns false or the transaction is left uncommitted (a
// crash included). One opened while another is open on the same store joins
// it and lands with it; an inner one left uncommitted sinks the outer one.
class KeyValueStore::Transaction {
public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Commit();

private:
    KeyValueStore& store_;
    bool outermost_;
    bool done_ = false;
};

// Store kept in memory only; for tests and for running without a data folder.
class MemoryStore final : public KeyValueStore {
public:
    MemoryStore() = default;
    ~MemoryStore() override;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    bool HasKey(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

protected:
    void BeginTransaction() override;
    bool CommitTransaction() override;
    void RollbackTransaction() override;

private:
    using Value = std::variant<int32_t, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;
    void Put(std::string_view key, Value value);
    Map values_;
    // What the values were when the open transaction began.
    std::unique_ptr<Map> beforeTransaction_;
};

// The store that game code reaches through its static helpers. Whoever owns
// the store (the app, a test) installs it; with none installed an in-memory
// store is used so nothing ever dereferences null. A store that is destroyed
// while installed uninstalls itself, so a forgotten InstallStore(nullptr)
// cannot leave a dangling pointer behind.
KeyValueStore& Store();
void InstallStore(KeyValueStore* store);
// For stores' destructors: uninstalls `store` if it is the installed one.
void UninstallIfCurrent(const KeyValueStore* store);

}  // namespace engine
