/*
 * Wraps SQLite connections, prepared statements and transactions in owners that turn every failing
 * result code into ESqliteFailure. A statement keeps the raw connection it was prepared on, so its
 * failures carry that connection's message. A transaction borrows a TSqliteDatabase and, as its
 * friend, reads the handle to see whether SQLite still holds a transaction when the scope ends.
 */
#include "platform/linux/SqliteHandles.h"

namespace velarin::platform {

namespace {

[[noreturn]] void Fail(sqlite3* database, int result) {
  // The mask keeps the primary code of an extended one; without a connection the message comes
  // from the code alone.
  throw ESqliteFailure(result & 0xFF, database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result));
}

}  // namespace

TSqliteStatement::TSqliteStatement(sqlite3* database, std::string_view sql) : FDatabase(database) {
  sqlite3_stmt* statement = nullptr;
  const int result = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  // Owned before the check, so nothing leaks when Fail throws.
  FStatement.reset(statement);
  if (result != SQLITE_OK) Fail(database, result);
}

void TSqliteStatement::Check(int result) const {
  if (result != SQLITE_OK) Fail(FDatabase, result);
}

void TSqliteStatement::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(FStatement.get(), index, value));
}

void TSqliteStatement::Bind(int index, std::string_view text) {
  // A null pointer would bind SQL NULL rather than the empty text.
  const char* data = text.data() != nullptr ? text.data() : "";
  Check(sqlite3_bind_text64(FStatement.get(), index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool TSqliteStatement::Step() {
  const int result = sqlite3_step(FStatement.get());
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // Any other code, such as SQLITE_BUSY, throws.
  Fail(FDatabase, result);
}

void TSqliteStatement::Reset() {
  // Reports the last Step's failure again, which has already been thrown.
  static_cast<void>(sqlite3_reset(FStatement.get()));
}

std::int64_t TSqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(FStatement.get(), column); }

std::string TSqliteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), column));
  const int size = sqlite3_column_bytes(FStatement.get(), column);
  // A NULL column gives no text and becomes an empty string.
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

TSqliteDatabase::TSqliteDatabase(const std::string& path, int flags) {
  sqlite3* database = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
  // Kept before the check so the failed handle's message is read in Fail and it is closed
  // afterwards.
  FDatabase.reset(database);  // a handle comes back even when opening failed
  if (result != SQLITE_OK) Fail(database, result);
}

void TSqliteDatabase::Execute(const char* sql) {
  const int result = sqlite3_exec(FDatabase.get(), sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) Fail(FDatabase.get(), result);
}

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& database, bool immediate) : FDatabase(database) {
  FDatabase.Execute(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

TSqliteTransaction::~TSqliteTransaction() {
  // Nothing to report from here: a failed rollback leaves SQLite to roll back on its own.
  if (FOpen && sqlite3_get_autocommit(FDatabase.FDatabase.get()) == 0) {
    sqlite3_exec(FDatabase.FDatabase.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void TSqliteTransaction::Commit() {
  FDatabase.Execute("COMMIT");
  // Cleared only after COMMIT succeeded, so after a failed commit the destructor still rolls back.
  FOpen = false;
}

}  // namespace velarin::platform
