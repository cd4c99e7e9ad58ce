#pragma once
// Owning handles for SQLite connections and statements. A failed call throws ESqliteFailure
// with SQLite's code and message, so an operation reads as a plain sequence of steps and its
// connection is closed however it ends (closing rolls back an unfinished transaction).

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velarin::platform {

class ESqliteFailure : public std::runtime_error {
public:
  ESqliteFailure(int code, const std::string& message) : std::runtime_error(message), Code(code) {}
  int Code;  // the primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...)
};

class TSqliteStatement {
public:
  TSqliteStatement(sqlite3* database, std::string_view sql);

  void Bind(int index, std::int64_t value);
  void Bind(int index, std::string_view text);
  // True when a row is ready for the Column calls, false when the statement has finished.
  bool Step();
  // Ready to run again with new bindings.
  void Reset();
  std::int64_t ColumnInt64(int column) const;
  std::string ColumnText(int column) const;

private:
  struct TFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  void Check(int result) const;

  sqlite3* FDatabase;
  std::unique_ptr<sqlite3_stmt, TFinalize> FStatement;
};

class TSqliteDatabase {
public:
  // `flags` as for sqlite3_open_v2.
  TSqliteDatabase(const std::string& path, int flags);

  // Runs one or more statements that take no parameters; their rows are dropped.
  void Execute(const char* sql);
  TSqliteStatement Prepare(std::string_view sql) { return TSqliteStatement(FDatabase.get(), sql); }
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int Changes() const { return sqlite3_changes(FDatabase.get()); }
  std::int64_t LastInsertRowId() const { return sqlite3_last_insert_rowid(FDatabase.get()); }

private:
  struct TClose {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
  };

  std::unique_ptr<sqlite3, TClose> FDatabase;
  friend class TSqliteTransaction;
};

// A transaction that is rolled back unless committed, however the scope ends.
class TSqliteTransaction {
public:
  // `immediate` takes the write lock at once, so a writer waits for others here, not halfway.
  TSqliteTransaction(TSqliteDatabase& database, bool immediate);
  ~TSqliteTransaction();
  TSqliteTransaction(const TSqliteTransaction&) = delete;
  TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

  void Commit();

private:
  TSqliteDatabase& FDatabase;
  bool FOpen = true;
};

}  // namespace velarin::platform
