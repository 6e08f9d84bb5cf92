// engine/store: the persistent key-value store (SQLite, one file in the player's data folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The flat map of string keys to 32-bit ints, 32-bit floats and strings that
// everything the game remembers goes through. A key holds one value of one
// type; reading it as another type gives the default.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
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
};

// Store kept in memory only; for tests and for running without a data folder.
class MemoryStore final : public KeyValueStore {
public:
    MemoryStore() = default;
    ~MemoryStore() override;
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    bool HasKey(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

private:
    using Value = std::variant<int32_t, float, std::string>;
    void Put(std::string_view key, Value value);
    std::map<std::string, Value, std::less<>> values_;
};

// The real store: one SQLite file, read once at open into memory, so that a
// read makes no system call; every write goes through to the file and is
// durable when the call returns. A damaged file is moved aside (its new name
// is logged) and the store starts empty; a -wal that cannot be replayed in
// full is kept as a copy; nothing is silently overwritten. One store per
// file: writes another process makes to it while open are not seen.
class SqliteStore final : public KeyValueStore {
public:
    // Opens (or creates) the file; never throws. If the file cannot be used at
    // all the store keeps working in memory and says so in the log.
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    bool HasKey(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void Checkpoint() override;

    const std::filesystem::path& File() const { return file_; }
    // Where a damaged file was moved to when this store opened, if it was.
    const std::optional<std::filesystem::path>& MovedAside() const { return movedAside_; }
    // Where a copy of a damaged -wal was kept when this store opened, if it was.
    const std::optional<std::filesystem::path>& WalKeptAside() const { return walKeptAside_; }

private:
    struct Impl;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
    std::optional<std::filesystem::path> walKeptAside_;
    std::unique_ptr<Impl> impl_;
};

// The player's data folder: $XDG_DATA_HOME/truckgame when that is an absolute
// path, else $HOME/.local/share/truckgame, else ./truckgame-data.
std::filesystem::path DefaultDataFolder();

// The store that game code reaches through its static helpers. Whoever owns
// the store (the app, a test) installs it; with none installed an in-memory
// store is used so nothing ever dereferences null. A store that is destroyed
// while installed uninstalls itself, so a forgotten InstallStore(nullptr)
// cannot leave a dangling pointer behind.
KeyValueStore& Store();
void InstallStore(KeyValueStore* store);

}  // namespace engine
