// engine/sqlite_store: the file store, one SQLite file in the player's data
// folder (recovery of what it cannot use: engine/store_recovery.h).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/store.h"

namespace engine {

// The real store: one SQLite file, read once at open into memory, so that a
// read makes no system call; every write goes through to the file and is
// durable when the call returns. A damaged file, or anything under its name
// that is not a regular file, is moved aside (its new name is logged) and the
// store starts empty; a -wal whose committed frames cannot be replayed is kept
// as a copy; nothing is silently overwritten. One store per file: writes
// another process makes to it while open are not seen.
class SqliteStore final : public KeyValueStore {
public:
    // How a commit reaches the file. The desktop writes ahead to a -wal. The
    // browser's file system (memory, copied to IndexedDB after each write)
    // has no shared memory for the -wal's index, so there SQLite keeps its
    // rollback journal: a -journal that lives only inside a commit.
    enum class Journal { kWriteAhead, kRollback };
#ifdef __EMSCRIPTEN__
    static constexpr Journal kDefaultJournal = Journal::kRollback;
#else
    static constexpr Journal kDefaultJournal = Journal::kWriteAhead;
#endif

    // Opens (or creates) the file; never throws and never blocks on it. If
    // the file cannot be used at all the store keeps working in memory and
    // says so in the log. Every write, and a file made or moved aside here,
    // is followed by engine::PersistAfterWrite once it is durable.
    explicit SqliteStore(std::filesystem::path file, Journal journal = kDefaultJournal);
    ~SqliteStore() override;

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

protected:
    // One BEGIN IMMEDIATE .. COMMIT at commit time: the held writes reach the
    // -wal as one commit frame set, so a kill keeps all of them or none.
    void BeginTransaction() override;
    bool CommitTransaction() override;
    void RollbackTransaction() override;

private:
    struct Impl;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
    std::optional<std::filesystem::path> walKeptAside_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
