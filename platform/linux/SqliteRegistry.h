#pragma once
// The current user's registry on Linux: one SQLite database shared by every application of the
// runtime, safe for several processes at once.
//
// Key paths are taken apart by SplitRegistryKeyPath: an empty level other than one leading or
// one trailing "\" names no key, so every operation on it answers false or nothing. The root
// ("" or "\" alone) exists once anything has been written; it can hold values like any key
// but is never deleted. Names are compared with SQLite's NOCASE collation, which folds ASCII
// letters only ("A" matches "a", "Ä" does not match "ä").
//
// Every operation is one transaction, committed or rolled back before it returns. The
// connection stays open between operations, but a database file deleted or replaced meanwhile
// is simply the new state. Writes take the write lock at once, so other processes' writes
// queue behind them.
//
// A database that is damaged, not a database at all, of a newer layout or unreadable is never
// repaired or replaced: every operation then answers as for a key that cannot be opened, and
// the first such problem is reported on stderr.

#include "core/bridge/BridgePlatform.h"
#include "platform/linux/SqliteHandles.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velarin::platform {

class TSqliteRegistry final : public IRegistry {
public:
  // The database file need not exist yet; it (and its folder) is made at the first write.
  explicit TSqliteRegistry(std::string databasePath);

  // $XDG_CONFIG_HOME/velarin/registry.sqlite3 (else ~/.config/velarin/registry.sqlite3).
  static std::string DefaultDatabasePath();

  // Throws EPlatformError with SQLite's message when writing fails after the key was opened.
  bool WriteString(const std::string& key, const std::string& name, const std::string& value) override;
  // Values of a kind other than string (none are written yet) are not read as strings.
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) override;
  bool ValueExists(const std::string& key, const std::string& name) override;
  bool DeleteValue(const std::string& key, const std::string& name) override;
  bool KeyExists(const std::string& key) override;
  // False for the root.
  bool DeleteKey(const std::string& key) override;

private:
  // The connection with the settings every operation needs; nothing when `create` is false and
  // there is no database yet. It is kept between operations: opening a database and closing it
  // (which checkpoints and removes its write-ahead log) costs more than an operation's own work.
  // The file is looked at before each use, so one deleted or replaced meanwhile is opened anew.
  TSqliteDatabase* Open(bool create);
  // Opens the existing key and runs `use(database, keyId)` in one transaction (holding the
  // write lock from the start when `change`). Nothing when the key cannot be opened.
  template <typename TUse>
  auto WithKey(const std::string& key, bool change, TUse use);
  void Report(const ESqliteFailure& failure);

  std::string FDatabasePath;
  std::optional<TSqliteDatabase> FDatabase;
  std::uint64_t FDevice = 0, FInode = 0;  // the file FDatabase has open
  bool FReported = false;                 // a problem with the database has been reported
};

}  // namespace velarin::platform
