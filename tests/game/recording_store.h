// A memory store that tells how writes reach it: inside transactions, which it
// counts, or one by one. It can also refuse commits, as a full disk would.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store.h"

namespace storetest {

class RecordingStore final : public engine::KeyValueStore {
public:
    ~RecordingStore() override {
        engine::UninstallIfCurrent(this);
        held_.reset();
    }

    int commits = 0;
    // Keys written outside any transaction.
    std::vector<std::string> looseWrites;
    bool refuseCommits = false;

    int32_t GetInt(std::string_view key, int32_t d = 0) override { return inner_.GetInt(key, d); }
    float GetFloat(std::string_view key, float d = 0.0f) override {
        return inner_.GetFloat(key, d);
    }
    std::string GetString(std::string_view key, std::string_view d = {}) override {
        return inner_.GetString(key, d);
    }
    bool HasKey(std::string_view key) override { return inner_.HasKey(key); }
    void SetInt(std::string_view key, int32_t v) override {
        Note(key);
        inner_.SetInt(key, v);
    }
    void SetFloat(std::string_view key, float v) override {
        Note(key);
        inner_.SetFloat(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        Note(key);
        inner_.SetString(key, v);
    }

protected:
    void BeginTransaction() override { held_ = std::make_unique<Transaction>(inner_); }
    bool CommitTransaction() override {
        const bool ok = !refuseCommits && held_ && held_->Commit();
        held_.reset();  // rolls back what was not committed
        if (ok) ++commits;
        return ok;
    }
    void RollbackTransaction() override { held_.reset(); }

private:
    void Note(std::string_view key) {
        if (!held_) looseWrites.emplace_back(key);
    }
    engine::MemoryStore inner_;
    std::unique_ptr<Transaction> held_;
};

}  // namespace storetest
