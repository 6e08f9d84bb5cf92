// engine: small helpers over SQLite's C interface, shared by the file store
// and the recovery of damaged files.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine::sqlite {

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

inline int BindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    // A null pointer would bind NULL rather than an empty blob.
    const char* data = bytes.data() != nullptr ? bytes.data() : "";
    return sqlite3_bind_blob64(s, index, data, bytes.size(), SQLITE_STATIC);
}

inline std::string ColumnBytes(sqlite3_stmt* s, int column) {
    // Pointer first, then size: the order SQLite asks for.
    const void* data = sqlite3_column_blob(s, column);
    const int size = sqlite3_column_bytes(s, column);
    if (data == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

inline std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    const int size = sqlite3_column_bytes(s, column);
    if (text == nullptr || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

// Runs one statement to the end, handing each row to onRow. Only for fixed
// statements; nothing here ever carries a key or a value.
template <class OnRow>
int RunFixed(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

inline int RunFixed(sqlite3* db, const char* sql) {
    return RunFixed(db, sql, [](sqlite3_stmt*) {});
}

inline std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

}  // namespace engine::sqlite
