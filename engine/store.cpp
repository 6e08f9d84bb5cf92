#include "engine/store.h"

#include <utility>

namespace engine {

namespace {

// Plain pointer on purpose: it is constant-initialised, so stores destroyed
// during static destruction can still check it safely.
KeyValueStore* g_installed = nullptr;

}  // namespace

void UninstallIfCurrent(const KeyValueStore* store) {
    if (g_installed == store) g_installed = nullptr;
}

KeyValueStore& Store() {
    if (g_installed != nullptr) return *g_installed;
    static MemoryStore fallback;
    return fallback;
}

void InstallStore(KeyValueStore* store) { g_installed = store; }

// ---------------------------------------------------------------------------
// Transaction

KeyValueStore::Transaction::Transaction(KeyValueStore& store)
    : store_(store), outermost_(store.openTransactions_++ == 0) {
    if (!outermost_) return;
    store_.innerAbandoned_ = false;
    store_.BeginTransaction();
}

KeyValueStore::Transaction::~Transaction() {
    if (done_) return;
    done_ = true;
    --store_.openTransactions_;
    if (outermost_)
        store_.RollbackTransaction();
    else
        store_.innerAbandoned_ = true;
}

bool KeyValueStore::Transaction::Commit() {
    if (done_) return false;
    done_ = true;
    --store_.openTransactions_;
    // An inner one lands with the outer one, which decides for both.
    if (!outermost_) return true;
    if (store_.innerAbandoned_) {
        store_.RollbackTransaction();
        return false;
    }
    return store_.CommitTransaction();
}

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

// The game keeps a few hundred keys at most, so a copy to go back to is the
// plainest all-or-none.
void MemoryStore::BeginTransaction() { beforeTransaction_ = std::make_unique<Map>(values_); }

bool MemoryStore::CommitTransaction() {
    beforeTransaction_.reset();
    return true;
}

void MemoryStore::RollbackTransaction() {
    if (beforeTransaction_) values_ = std::move(*beforeTransaction_);
    beforeTransaction_.reset();
}

}  // namespace engine
