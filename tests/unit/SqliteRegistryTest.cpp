/*
 * Exercises the SQLite-backed registry from outside. Each fixture test points a TSqliteRegistry at
 * a database path inside a fresh temporary folder, under a subfolder that does not exist yet, and
 * drives it through its string read, write and delete calls. Results are checked both through the
 * registry and by reading the file directly with TSqliteDatabase and TSqliteStatement. Two
 * separate tests cover the default path taken from XDG_CONFIG_HOME and the backslash splitting
 * done by SplitRegistryKeyPath. The registry holds no connection between calls, so tests can
 * remove, replace or damage the file between operations, and forked children can write through
 * registries of their own at the same time.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/RegistryKeyPath.h"
#include "platform/linux/SqliteHandles.h"
#include "platform/linux/SqliteRegistry.h"

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so database content can be compared before and after the
// registry touches it.
std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates that folder, so
// the returned pattern is the created folder's path.
fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "velarin-registry-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

// A store in a folder of its own that does not exist yet, removed afterwards.
class SqliteRegistryTest : public ::testing::Test {
protected:
  // Removes the temporary folder and everything the test wrote in it; the error_code overload
  // keeps a failed removal from throwing out of a destructor.
  ~SqliteRegistryTest() override {
    std::error_code ignored;
    fs::remove_all(FRoot, ignored);
  }

  // The first column of every row the query gives, read straight from the database.
  std::vector<std::string> Query(const char* sql) const {
    // Opens a separate read-only connection for each query, so the check sees what reached the
    // database rather than anything held by FRegistry.
    TSqliteDatabase database(FPath.string(), SQLITE_OPEN_READONLY);
    TSqliteStatement statement = database.Prepare(sql);
    std::vector<std::string> rows;
    while (statement.Step()) rows.push_back(statement.ColumnText(0));
    return rows;
  }

  // Every operation answers as for a key that cannot be opened.
  void ExpectUnusable() {
    // One call of each kind against the same key and value: each must report failure or absence,
    // and an exception would also fail the test.
    EXPECT_FALSE(FRegistry.WriteString("Software\\Acme", "Color", "red"));
    EXPECT_EQ(FRegistry.ReadString("Software\\Acme", "Color"), std::nullopt);
    EXPECT_FALSE(FRegistry.ValueExists("Software\\Acme", "Color"));
    EXPECT_FALSE(FRegistry.DeleteValue("Software\\Acme", "Color"));
    EXPECT_FALSE(FRegistry.KeyExists("Software\\Acme"));
    EXPECT_FALSE(FRegistry.DeleteKey("Software\\Acme"));
  }

  // Members are initialised in declaration order: FRoot creates the folder, FPath names a file
  // inside a subfolder that is not created, and FRegistry is built from FPath. Declaring FRegistry
  // first would read FPath before it is constructed.
  fs::path FRoot = MakeTempFolder();
  fs::path FPath = FRoot / "velarin" / "registry.sqlite3";
  TSqliteRegistry FRegistry{FPath.string()};
};

// DefaultDatabasePath appends velarin/registry.sqlite3 to XDG_CONFIG_HOME. The variable is
// restored afterwards, or unset if it was absent, so later tests in the process see the
// environment unchanged.
TEST(SqliteRegistryPath, FollowsTheConfigFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied into a std::string because the pointer returned by getenv may be invalidated by the
  // setenv below.
  const std::optional<std::string> previous = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_CONFIG_HOME", "/tmp/velarin-config", 1);
  EXPECT_EQ(TSqliteRegistry::DefaultDatabasePath(), "/tmp/velarin-config/velarin/registry.sqlite3");
  if (previous) {
    setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(RegistryKeyPath, SplitsAtBackslashesAndTakesOneLeadingAndOneTrailing) {
  using TLevels = std::optional<std::vector<std::string>>;
  // Each row pairs a key path with the levels it splits into, or nullopt when the path is refused.
  // One leading and one trailing backslash are dropped and the rest splits at each backslash; two
  // backslashes in a row make an empty level, which refuses the whole path. Slashes and spaces
  // stay inside a level, and both the empty path and a lone backslash give no levels.
  const std::pair<const char*, TLevels> cases[] = {
      {"Software\\Acme", TLevels({"Software", "Acme"})},
      {"\\Software\\Acme", TLevels({"Software", "Acme"})},
      {"Software\\Acme\\", TLevels({"Software", "Acme"})},
      {"\\Software\\Acme\\", TLevels({"Software", "Acme"})},
      {"Soft/ware\\Acme", TLevels({"Soft/ware", "Acme"})},
      {" \\ ", TLevels({" ", " "})},
      {"", TLevels(std::vector<std::string>())},
      {"\\", TLevels(std::vector<std::string>())},
      {"\\\\", std::nullopt},
      {"\\\\Software", std::nullopt},
      {"Software\\\\Acme", std::nullopt},
      {"Software\\\\", std::nullopt},
  };
  for (const auto& [path, levels] : cases) EXPECT_EQ(SplitRegistryKeyPath(path), levels) << path;
}

// On a store that does not exist, reads, existence checks and deletes answer as empty without
// creating anything; the first write creates the folder, the file and its layout.
TEST_F(SqliteRegistryTest, ReadsOfAMissingDatabaseCreateNothingAndTheFirstWriteLaysItOut) {
  EXPECT_EQ(FRegistry.ReadString("Software\\Acme", "Color"), std::nullopt);
  EXPECT_FALSE(FRegistry.ValueExists("Software\\Acme", "Color"));
  EXPECT_FALSE(FRegistry.KeyExists("\\"));
  EXPECT_FALSE(FRegistry.DeleteValue("Software\\Acme", "Color"));
  EXPECT_FALSE(FRegistry.DeleteKey("Software"));
  // The parent folder is checked, so not even the velarin subfolder was created.
  EXPECT_FALSE(fs::exists(FPath.parent_path()));

  EXPECT_TRUE(FRegistry.WriteString("Software\\Acme", "Color", "red"));
  EXPECT_TRUE(FRegistry.WriteString("Software\\Acme", "Empty", ""));
  // Writing an existing name again replaces its value, as the read of green below shows.
  EXPECT_TRUE(FRegistry.WriteString("Software\\Acme", "Color", "green"));
  EXPECT_EQ(FRegistry.ReadString("Software\\Acme", "Color"), "green");
  EXPECT_EQ(FRegistry.ReadString("Software\\Acme", "Empty"), "");
  // Writing under Software\Acme also made the intermediate key Software exist.
  EXPECT_TRUE(FRegistry.KeyExists("Software"));
  // Layout version 1 and the write-ahead journal mode are read straight from the file.
  EXPECT_EQ(Query("PRAGMA user_version"), std::vector<std::string>{"1"});
  EXPECT_EQ(Query("PRAGMA journal_mode"), std::vector<std::string>{"wal"});

  // Nothing stays open: a database removed between calls is an empty registry again.
  fs::remove(FPath);
  // With the file gone the read answers empty instead of failing, and the next write lays the
  // database out again.
  EXPECT_EQ(FRegistry.ReadString("Software\\Acme", "Color"), std::nullopt);
  EXPECT_TRUE(FRegistry.WriteString("Software\\Acme", "Color", "blue"));
  EXPECT_EQ(FRegistry.ReadString("Software\\Acme", "Color"), "blue");
}

// The key was written with a trailing backslash, yet every spelling that SplitRegistryKeyPath
// accepts for the same two levels finds it; doubled backslashes are refused outright, and a slash
// is part of a name, not a separator.
TEST_F(SqliteRegistryTest, KeyPathsReachTheSameKeyOrNone) {
  ASSERT_TRUE(FRegistry.WriteString("Software\\Acme\\", "Color", "red"));
  const std::pair<const char*, bool> cases[] = {
      {"Software\\Acme", true},    {"\\Software\\Acme", true},    {"\\Software\\Acme\\", true},
      {"Software\\\\Acme", false}, {"\\\\Software\\Acme", false}, {"Software\\Acme\\\\", false},
      {"Software/Acme", false},
  };
  for (const auto& [path, found] : cases) {
    EXPECT_EQ(FRegistry.KeyExists(path), found) << path;
    EXPECT_EQ(FRegistry.ReadString(path, "Color"), found ? std::optional<std::string>("red") : std::nullopt) << path;
  }
  // A refused path makes the write fail without creating any key it names.
  EXPECT_FALSE(FRegistry.WriteString("Software\\\\Other", "Color", "red"));
  EXPECT_FALSE(FRegistry.KeyExists("Software\\Other"));
  // Soft/ware is a single level, so no key Soft appears.
  EXPECT_TRUE(FRegistry.WriteString("Soft/ware", "Color", "blue"));
  EXPECT_EQ(FRegistry.ReadString("Soft/ware", "Color"), "blue");
  EXPECT_FALSE(FRegistry.KeyExists("Soft"));
}

// Lookups fold ASCII case, but a matching write reuses the existing rows: key and value names keep
// the spelling of the first write and only the value changes.
TEST_F(SqliteRegistryTest, NamesMatchWithoutAsciiCaseAndKeepTheirFirstSpelling) {
  ASSERT_TRUE(FRegistry.WriteString("Software\\Acme", "Color", "red"));
  EXPECT_TRUE(FRegistry.WriteString("SOFTWARE\\acme", "COLOR", "blue"));
  EXPECT_EQ(FRegistry.ReadString("software\\ACME", "color"), "blue");
  // Row 0 is left out, so only the two keys written appear, still in their first spelling.
  EXPECT_EQ(Query("SELECT name FROM registry_keys WHERE id <> 0 ORDER BY id"),
            (std::vector<std::string>{"Software", "Acme"}));
  EXPECT_EQ(Query("SELECT name FROM registry_values"), std::vector<std::string>{"Color"});

  // Only ASCII letters fold.
  ASSERT_TRUE(FRegistry.WriteString("Ä", "É", "upper"));
  EXPECT_FALSE(FRegistry.KeyExists("ä"));
  EXPECT_EQ(FRegistry.ReadString("Ä", "é"), std::nullopt);
  // The non-ASCII lower-case names are different names, so this write creates a second key and
  // value beside the first instead of overwriting them.
  EXPECT_TRUE(FRegistry.WriteString("ä", "é", "lower"));
  EXPECT_EQ(FRegistry.ReadString("Ä", "É"), "upper");
  EXPECT_EQ(FRegistry.ReadString("ä", "é"), "lower");
}

// Deleting a value matches names without case, answers false when the value or its key is missing,
// and leaves the key in place even after its last value goes.
TEST_F(SqliteRegistryTest, DeleteValueRemovesOneValueAndLeavesTheKey) {
  ASSERT_TRUE(FRegistry.WriteString("App", "First", "1"));
  ASSERT_TRUE(FRegistry.WriteString("App", "Second", "2"));
  EXPECT_TRUE(FRegistry.ValueExists("APP", "first"));
  EXPECT_TRUE(FRegistry.DeleteValue("app", "FIRST"));
  EXPECT_FALSE(FRegistry.ValueExists("App", "First"));
  EXPECT_FALSE(FRegistry.DeleteValue("App", "First"));
  // A key that does not exist gives false, not an error.
  EXPECT_FALSE(FRegistry.DeleteValue("Elsewhere", "Second"));
  EXPECT_EQ(FRegistry.ReadString("App", "Second"), "2");
  EXPECT_TRUE(FRegistry.DeleteValue("App", "Second"));
  EXPECT_TRUE(FRegistry.KeyExists("App"));
  // Callers refuse the empty name; the store keeps it like any other.
  EXPECT_TRUE(FRegistry.WriteString("App", "", "unnamed"));
  EXPECT_EQ(FRegistry.ReadString("App", ""), "unnamed");
}

// Seven keys, each holding one value named after the key. Deleting A\B with another case and a
// trailing backslash takes every key below it, while A\B2, whose name only begins the same way,
// survives.
TEST_F(SqliteRegistryTest, DeleteKeyRemovesTheSubtreeAndLeavesSiblings) {
  for (const char* key : {"A", "A\\B", "A\\B\\C", "A\\B\\C\\D", "A\\B2", "A\\E", "Z"}) {
    ASSERT_TRUE(FRegistry.WriteString(key, "Name", key));
  }
  EXPECT_TRUE(FRegistry.DeleteKey("a\\b\\"));
  for (const char* key : {"A\\B", "A\\B\\C", "A\\B\\C\\D"}) {
    EXPECT_FALSE(FRegistry.KeyExists(key)) << key;
  }
  for (const char* key : {"A", "A\\B2", "A\\E", "Z"}) EXPECT_EQ(FRegistry.ReadString(key, "Name"), key);
  // Four values remain, one per surviving key, so the values of the deleted subtree went with
  // their keys.
  EXPECT_EQ(Query("SELECT count(*) FROM registry_values"), std::vector<std::string>{"4"});
  // A second delete finds no key and reports false.
  EXPECT_FALSE(FRegistry.DeleteKey("A\\B"));
}

// A chain of 1501 keys below and including Deep checks that removing a subtree does not stop at a
// fixed depth.
TEST_F(SqliteRegistryTest, DeleteKeyReachesAnyDepth) {
  std::string deep = "Deep";
  for (int level = 0; level < 1500; ++level) deep += "\\k";
  ASSERT_TRUE(FRegistry.WriteString(deep, "Name", "bottom"));
  EXPECT_TRUE(FRegistry.DeleteKey("Deep"));
  EXPECT_EQ(Query("SELECT count(*) FROM registry_keys"), std::vector<std::string>{"1"});  // the root
}

// Both the empty path and a lone backslash reach the root key, which can hold values but refuses
// deletion, so its children survive the attempt.
TEST_F(SqliteRegistryTest, TheRootHoldsValuesAndIsNeverDeleted) {
  ASSERT_TRUE(FRegistry.WriteString("\\", "Top", "1"));
  ASSERT_TRUE(FRegistry.WriteString("Software", "Below", "2"));
  EXPECT_TRUE(FRegistry.KeyExists("\\"));
  EXPECT_EQ(FRegistry.ReadString("", "top"), "1");
  EXPECT_FALSE(FRegistry.DeleteKey("\\"));
  EXPECT_FALSE(FRegistry.DeleteKey(""));
  EXPECT_EQ(FRegistry.ReadString("Software", "Below"), "2");
}

TEST_F(SqliteRegistryTest, ValuesOfOtherKindsAreNotReadAsStrings) {
  ASSERT_TRUE(FRegistry.WriteString("App", "Number", "1"));
  // The type column is changed through a separate connection; the value still exists, but
  // ReadString answers only for values stored as strings.
  TSqliteDatabase(FPath.string(), SQLITE_OPEN_READWRITE).Execute("UPDATE registry_values SET type = 4");
  EXPECT_TRUE(FRegistry.ValueExists("App", "Number"));
  EXPECT_EQ(FRegistry.ReadString("App", "Number"), std::nullopt);
}

// A trigger aborts every insert into registry_values, so the write fails only after the new key
// App\New is in place. WriteString raises EPlatformError carrying the SQLite message, and the key
// insert is undone with it, while the earlier value stays.
TEST_F(SqliteRegistryTest, AFailureAfterTheKeyOpenedIsRaisedAndUndoesTheWrite) {
  ASSERT_TRUE(FRegistry.WriteString("App", "Kept", "1"));
  TSqliteDatabase(FPath.string(), SQLITE_OPEN_READWRITE)
      .Execute("CREATE TRIGGER refuse BEFORE INSERT ON registry_values BEGIN SELECT RAISE(ABORT, 'no room'); END");
  try {
    FRegistry.WriteString("App\\New", "Name", "2");
    // Reached only if WriteString returned normally instead of raising.
    ADD_FAILURE() << "no error raised";
  } catch (const EPlatformError& error) {
    EXPECT_STREQ(error.what(), "no room");
  }
  EXPECT_FALSE(FRegistry.KeyExists("App\\New"));
  EXPECT_EQ(FRegistry.ReadString("App", "Kept"), "1");
}

// Each case replaces the database file with bytes the registry cannot use, then checks that every
// call fails quietly and that the file is byte for byte unchanged.
TEST_F(SqliteRegistryTest, AnUnusableDatabaseIsNeverChanged) {
  // A damaged database: every page after the header page overwritten. Written by a registry
  // that is gone, so that everything has reached the main file.
  ASSERT_TRUE(TSqliteRegistry(FPath.string()).WriteString("Software\\Acme", "Color", "red"));
  std::string damaged = ReadBytes(FPath);
  // The file must reach past the first 4096 bytes, or there would be nothing to overwrite.
  ASSERT_GT(damaged.size(), 4096u);
  std::fill(damaged.begin() + 4096, damaged.end(), '\x5A');
  // A database of a newer layout.
  const fs::path newer = FRoot / "newer.sqlite3";
  // A table of the expected name but with user_version 2, above the version 1 this registry
  // writes, so it must refuse the file and leave it as it is.
  TSqliteDatabase(newer.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
      .Execute("CREATE TABLE registry_keys (id); PRAGMA user_version = 2");

  const std::pair<const char*, std::string> cases[] = {
      {"not a database", std::string(8192, '\x01') + "garbage"},
      {"damaged", damaged},
      {"newer layout", ReadBytes(newer)},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    // The temporary ofstream is flushed and closed at the end of the statement, before
    // ExpectUnusable opens the file.
    std::ofstream(FPath, std::ios::binary | std::ios::trunc) << bytes;
    ExpectUnusable();
    EXPECT_TRUE(ReadBytes(FPath) == bytes);
  }

  fs::remove(FPath);
  // A folder at the database path; the registry must not create anything inside it either.
  fs::create_directory(FPath);  // not even a file
  ExpectUnusable();
  EXPECT_TRUE(fs::is_empty(FPath));
}

// Two forked children each write 200 numbered values plus a shared Last value into one key through
// their own registry, so the writes interleave across processes. A child exits with 1 if any write
// reports false or anything throws.
TEST_F(SqliteRegistryTest, ProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 200;
  std::vector<pid_t> children;
  for (const std::string writer : {"p", "q"}) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      bool written = true;
      try {
        TSqliteRegistry registry(FPath.string());
        for (int i = 0; i < kValues; ++i) {
          // The && written keeps the flag false once any write has failed, while still making
          // every later write.
          written = registry.WriteString("Shared", writer + std::to_string(i), std::to_string(i)) && written;
          written = registry.WriteString("Shared", "Last", writer + std::to_string(i)) && written;
        }
      } catch (...) {
        written = false;
      }
      // _exit ends the child without running destructors, so it never runs the fixture teardown
      // that would remove the folder the parent still reads.
      _exit(written ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (const std::string writer : {"p", "q"}) {
    for (int i = 0; i < kValues; ++i) {
      EXPECT_EQ(FRegistry.ReadString("Shared", writer + std::to_string(i)), std::to_string(i)) << writer << i;
    }
  }
  // Whichever child wrote last set Last, and each child's final write is number 199, so anything
  // else means a write was lost.
  const std::optional<std::string> last = FRegistry.ReadString("Shared", "Last");
  EXPECT_TRUE(last == "p199" || last == "q199") << last.value_or("(none)");
}

}  // namespace
}  // namespace velarin::platform
