#include "platform/linux/SqliteRegistry.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include "platform/SysUtils.h"
#include "platform/linux/RegistryKeyPath.h"
#include "platform/linux/SqliteHandles.h"

namespace velarin::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSchemaVersion = 1;
constexpr std::int64_t kRootKeyId = 0;
// The kind of a value, so that other kinds can be told apart later; only strings are written.
constexpr std::int64_t kStringValue = 1;
// Writers from other processes queue for the write lock this long before giving up.
constexpr int kBusyTimeoutMs = 5000;

// Keys form a tree below the root row. No ON DELETE CASCADE: foreign key actions nest one
// level per key and stop at SQLite's trigger depth, so DeleteKey removes a subtree in two flat
// statements instead, and the foreign keys only guard against orphans.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE IF NOT EXISTS registry_keys (
  id INTEGER PRIMARY KEY,
  parent_id INTEGER REFERENCES registry_keys (id),
  name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE (parent_id, name));
CREATE TABLE IF NOT EXISTS registry_values (
  key_id INTEGER NOT NULL REFERENCES registry_keys (id),
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (key_id, name)) WITHOUT ROWID;
INSERT OR IGNORE INTO registry_keys (id, parent_id, name) VALUES (0, NULL, '');
PRAGMA user_version = 1;
)sql";

// The key and every key below it.
constexpr const char* kSubtree =
    "WITH RECURSIVE subtree (id) AS (SELECT ?1 UNION ALL "
    "SELECT registry_keys.id FROM registry_keys JOIN subtree ON registry_keys.parent_id = subtree.id) ";

// False before the first write has laid out the tables. A layout of a newer version is left
// alone.
bool HasSchema(TSqliteDatabase& database) {
  TSqliteStatement version = database.Prepare("PRAGMA user_version");
  version.Step();
  const std::int64_t found = version.ColumnInt64(0);
  if (found > kSchemaVersion) {
    throw ESqliteFailure(SQLITE_CANTOPEN,
                         "the database has the layout of a newer version (" + std::to_string(found) + ")");
  }
  return found == kSchemaVersion;
}

// The key's row id, creating missing levels when `create`; nothing when a level is missing.
std::optional<std::int64_t> WalkKey(TSqliteDatabase& database, const std::vector<std::string>& levels, bool create) {
  TSqliteStatement find = database.Prepare("SELECT id FROM registry_keys WHERE parent_id = ?1 AND name = ?2");
  std::int64_t id = kRootKeyId;
  for (const std::string& level : levels) {
    find.Reset();
    find.Bind(1, id);
    find.Bind(2, level);
    if (find.Step()) {
      id = find.ColumnInt64(0);
    } else if (create) {
      TSqliteStatement insert = database.Prepare("INSERT INTO registry_keys (parent_id, name) VALUES (?1, ?2)");
      insert.Bind(1, id);
      insert.Bind(2, level);
      insert.Step();
      id = database.LastInsertRowId();
    } else {
      return std::nullopt;
    }
  }
  return id;
}

bool IsDamaged(const ESqliteFailure& failure) {
  return failure.Code == SQLITE_CORRUPT || failure.Code == SQLITE_NOTADB;
}

}  // namespace

TSqliteRegistry::TSqliteRegistry(std::string databasePath) : FDatabasePath(std::move(databasePath)) {}

std::string TSqliteRegistry::DefaultDatabasePath() {
  return TSysUtils::GetUserAppDataDirPath() + "velarin/registry.sqlite3";
}

TSqliteDatabase* TSqliteRegistry::Open(bool create) {
  struct stat info {};
  if (::stat(FDatabasePath.c_str(), &info) == 0) {
    if (FDatabase && info.st_dev == FDevice && info.st_ino == FInode) return &*FDatabase;
  } else if (!create) {
    FDatabase.reset();
    return nullptr;  // only writes make the database
  }
  FDatabase.reset();
  if (create) {
    std::error_code error;
    const fs::path folder = fs::path(FDatabasePath).parent_path();
    if (!folder.empty()) fs::create_directories(folder, error);
    if (error) throw ESqliteFailure(SQLITE_CANTOPEN, "cannot create " + folder.string() + ": " + error.message());
  }
  TSqliteDatabase database(FDatabasePath, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
  database.Execute(("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs)).c_str());
  database.Execute("PRAGMA foreign_keys = ON");
  if (::stat(FDatabasePath.c_str(), &info) != 0) throw ESqliteFailure(SQLITE_CANTOPEN, "the database vanished");
  FDevice = info.st_dev;
  FInode = info.st_ino;
  FDatabase.emplace(std::move(database));
  return &*FDatabase;
}

void TSqliteRegistry::Report(const ESqliteFailure& failure) {
  if (std::exchange(FReported, true)) return;
  std::cerr << "velarin: the registry " << FDatabasePath << " cannot be used: " << failure.what() << '\n';
}

template <typename TUse>
auto TSqliteRegistry::WithKey(const std::string& key, bool change, TUse use) {
  using TResult = decltype(use(std::declval<TSqliteDatabase&>(), kRootKeyId));
  const auto levels = SplitRegistryKeyPath(key);
  if (!levels) return std::optional<TResult>();
  try {
    TSqliteDatabase* database = Open(false);
    if (database == nullptr) return std::optional<TResult>();
    // Returning early rolls the transaction back.
    TSqliteTransaction transaction(*database, change);
    if (!HasSchema(*database)) return std::optional<TResult>();
    const std::optional<std::int64_t> keyId = WalkKey(*database, *levels, false);
    if (!keyId) return std::optional<TResult>();
    std::optional<TResult> result = use(*database, *keyId);
    transaction.Commit();
    return result;
  } catch (const ESqliteFailure& failure) {
    Report(failure);
    FDatabase.reset();  // start afresh next time
    return std::optional<TResult>();
  }
}

bool TSqliteRegistry::WriteString(const std::string& key, const std::string& name, const std::string& value) {
  const auto levels = SplitRegistryKeyPath(key);
  if (!levels) return false;
  TSqliteDatabase* database = nullptr;
  std::optional<TSqliteTransaction> transaction;
  std::int64_t keyId = kRootKeyId;
  try {
    database = Open(true);
    // A new database is set up so that readers and the one writer do not block each other
    // (the mode stays with the file); an existing one is never converted.
    if (!HasSchema(*database)) database->Execute("PRAGMA journal_mode = WAL");
    transaction.emplace(*database, true);
    if (!HasSchema(*database)) database->Execute(kCreateSchema);
    keyId = *WalkKey(*database, *levels, true);
  } catch (const ESqliteFailure& failure) {
    transaction.reset();
    FDatabase.reset();
    Report(failure);
    return false;
  }
  // The key is open: from here on a failure is the store's, and the caller hears of it. The
  // transaction is rolled back then, so keys made for this write are undone too.
  try {
    {
      TSqliteStatement upsert = database->Prepare(
          "INSERT INTO registry_values (key_id, name, type, data) VALUES (?1, ?2, ?3, ?4) "
          "ON CONFLICT (key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data");
      upsert.Bind(1, keyId);
      upsert.Bind(2, name);
      upsert.Bind(3, kStringValue);
      upsert.Bind(4, value);
      upsert.Step();
    }
    transaction->Commit();
  } catch (const ESqliteFailure& failure) {
    transaction.reset();
    FDatabase.reset();
    if (!IsDamaged(failure)) throw EPlatformError(failure.what());
    Report(failure);
    return false;
  }
  return true;
}

std::optional<std::string> TSqliteRegistry::ReadString(const std::string& key, const std::string& name) {
  return WithKey(key, false,
                 [&name](TSqliteDatabase& database, std::int64_t keyId) {
                   TSqliteStatement read = database.Prepare(
                       "SELECT data FROM registry_values WHERE key_id = ?1 AND name = ?2 AND type = ?3");
                   read.Bind(1, keyId);
                   read.Bind(2, name);
                   read.Bind(3, kStringValue);
                   return read.Step() ? std::optional(read.ColumnText(0)) : std::nullopt;
                 })
      .value_or(std::nullopt);
}

bool TSqliteRegistry::ValueExists(const std::string& key, const std::string& name) {
  return WithKey(key, false,
                 [&name](TSqliteDatabase& database, std::int64_t keyId) {
                   TSqliteStatement find =
                       database.Prepare("SELECT 1 FROM registry_values WHERE key_id = ?1 AND name = ?2");
                   find.Bind(1, keyId);
                   find.Bind(2, name);
                   return find.Step();
                 })
      .value_or(false);
}

bool TSqliteRegistry::DeleteValue(const std::string& key, const std::string& name) {
  return WithKey(key, true,
                 [&name](TSqliteDatabase& database, std::int64_t keyId) {
                   TSqliteStatement erase =
                       database.Prepare("DELETE FROM registry_values WHERE key_id = ?1 AND name = ?2");
                   erase.Bind(1, keyId);
                   erase.Bind(2, name);
                   erase.Step();
                   return database.Changes() == 1;
                 })
      .value_or(false);
}

bool TSqliteRegistry::KeyExists(const std::string& key) {
  return WithKey(key, false, [](TSqliteDatabase&, std::int64_t) { return true; }).value_or(false);
}

bool TSqliteRegistry::DeleteKey(const std::string& key) {
  return WithKey(key, true,
                 [](TSqliteDatabase& database, std::int64_t keyId) {
                   if (keyId == kRootKeyId) return false;
                   // Values first: a key goes only when nothing refers to it any more.
                   for (const char* erase : {"DELETE FROM registry_values WHERE key_id IN subtree",
                                             "DELETE FROM registry_keys WHERE id IN subtree"}) {
                     TSqliteStatement statement = database.Prepare(std::string(kSubtree) + erase);
                     statement.Bind(1, keyId);
                     statement.Step();
                   }
                   return true;
                 })
      .value_or(false);
}

}  // namespace velarin::platform
