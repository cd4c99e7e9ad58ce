/*
 * Checks the gitignore-style rule matcher. Each case builds rules from an ignore file's text with
 * AddFile and asks Match about a path relative to the project folder, and a negated deciding rule
 * means the path is kept. Further tests cover the built-in rules for hidden and version-control
 * entries, which file rules can override. They also cover the errors raised for malformed lines
 * and a pattern with many stars.
 */
#include "pack/IgnoreRules.h"

#include "pack/PackError.h"

#include <gtest/gtest.h>

#include <string>

namespace velarin::pack {
namespace {

struct TIgnoreCase {
  const char* Rules;  // the ignore file's text
  const char* Path;   // relative to the project folder
  bool IsFolder;
  bool Ignored;
};

// No matching rule and a deciding rule written with "!" both mean the path is not ignored.
bool IsIgnored(const TIgnoreRules& rules, const TIgnoreCase& c) {
  const TIgnoreRule* rule = rules.Match(c.Path, c.IsFolder);
  return rule != nullptr && !rule->Negated;
}

TEST(PackIgnoreRules, FileRulesFollowGitignoreSyntax) {
  const TIgnoreCase cases[] = {
      // A name without "/" matches at any depth; "*" and "?" stay within one name.
      {"*.log", "app/debug.log", false, true},
      {"*.log", "app/logs/old/x.log", false, true},
      {"*.log", "app/debug.log.txt", false, false},
      {"notes?.txt", "app/notes1.txt", false, true},
      {"notes?.txt", "app/notes10.txt", false, false},
      {"a*b", "app/a/b", false, false},
      // A trailing "/" matches folders only.
      {"drafts/", "app/drafts", true, true},
      {"drafts/", "app/drafts", false, false},
      {"drafts", "app/drafts", false, true},
      // A "/" at the start or inside anchors the rule at the project folder.
      {"/app/secret.txt", "app/secret.txt", false, true},
      {"/secret.txt", "app/secret.txt", false, false},
      {"app/*.txt", "app/readme.txt", false, true},
      {"app/*.txt", "app/sub/readme.txt", false, false},
      {"sub/x", "app/sub/x", false, false},
      // "**" spans folders: leading, inner and trailing.
      {"**/cache", "app/a/b/cache", true, true},
      {"**/cache", "cache", true, true},
      {"app/**/test.js", "app/test.js", false, true},
      {"app/**/test.js", "app/x/y/test.js", false, true},
      {"app/**/test.js", "app/x/mytest.js", false, false},
      {"app/vendor/**", "app/vendor/a/b.js", false, true},
      {"app/vendor/**", "app/vendor", true, false},
      {"app/a**b", "app/a/b", false, false},
      {"app/a**b", "app/axxb", false, true},
      // Character classes, ranges and their negation.
      {"[abc].txt", "app/b.txt", false, true},
      {"[a-c].txt", "app/d.txt", false, false},
      {"[!a-c].txt", "app/d.txt", false, true},
      {"[^a-c].txt", "app/a.txt", false, false},
      {"[]x].txt", "app/].txt", false, true},
      {"x[/]y", "app/x/y", false, false},
      // The last matching rule decides; "!" takes a path back in.
      {"*.png\n!logo.png", "app/logo.png", false, false},
      {"*.png\n!logo.png", "app/other.png", false, true},
      {"!logo.png\n*.png", "app/logo.png", false, true},
      // Comments, blank lines, escapes, trailing spaces, CRLF and a byte-order mark.
      {"# comment\n\n*.bak", "app/# comment", false, false},
      {"\\#hash.txt", "app/#hash.txt", false, true},
      {"\\!bang.txt", "app/!bang.txt", false, true},
      {"*.tmp   ", "app/x.tmp", false, true},
      {"space\\ ", "app/space ", false, true},
      {"*.tmp\r\n", "app/x.tmp", false, true},
      {"\xEF\xBB\xBF*.tmp", "app/x.tmp", false, true},
      {"a\\*b", "app/a*b", false, true},
      {"a\\*b", "app/axb", false, false},
      // Letter case counts, as for git on Linux.
      {"*.PNG", "app/x.png", false, false},
  };
  for (const TIgnoreCase& c : cases) {
    // A fresh rule set for each case, so the rules of one case never decide another.
    TIgnoreRules rules;
    // The second argument is the file name that error messages quote, as the malformed-rule test
    // shows.
    rules.AddFile(c.Rules, ".velarinignore");
    EXPECT_EQ(IsIgnored(rules, c), c.Ignored) << "rules \"" << c.Rules << "\", path " << c.Path;
  }
}

TEST(PackIgnoreRules, BuiltInRulesLeaveOutHiddenAndVersionControlEntriesUntilTakenBack) {
  const TIgnoreCase cases[] = {
      {"", "app/.env", false, true},
      {"", "app/.git", true, true},
      {"", "app/sub/.hidden", false, true},
      {"", "app/CVS", true, true},
      {"", "app/_darcs", true, true},
      {"", "app/cvs.txt", false, false},
      {"", "app/index.html", false, false},
      {"!.well-known/", "app/.well-known", true, false},
      {"!.well-known/", "app/.env", false, true},
  };
  for (const TIgnoreCase& c : cases) {
    // The file rules are added after the built-in ones, so "!.well-known/" is the later match and
    // takes the folder back.
    TIgnoreRules rules = TIgnoreRules::BuiltIn();
    rules.AddFile(c.Rules, ".velarinignore");
    EXPECT_EQ(IsIgnored(rules, c), c.Ignored) << "rules \"" << c.Rules << "\", path " << c.Path;
  }
  // Source tells which set the deciding rule came from; once the file adds ".env" as well, the
  // file's rule is the later match.
  TIgnoreRules rules = TIgnoreRules::BuiltIn();
  EXPECT_EQ(rules.Match("app/.env", false)->Source, TIgnoreRule::TSource::BuiltIn);
  rules.AddFile(".env", ".velarinignore");
  EXPECT_EQ(rules.Match("app/.env", false)->Source, TIgnoreRule::TSource::File);
}

// Each message gives the 1-based line, the file name and the line as written.
TEST(PackIgnoreRules, MalformedRulesAreRefusedWithTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"ok\n[abc.txt", "line 2 of .velarinignore: \"[abc.txt\" opens a [ that is not closed"},
      {"trailing\\", "line 1 of .velarinignore: \"trailing\\\" ends with a lone \\"},
  };
  for (const auto& [text, message] : cases) {
    TIgnoreRules rules;
    try {
      rules.AddFile(text, ".velarinignore");
      ADD_FAILURE() << text << " was accepted";
    } catch (const EPackError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

// The name holds no "b", so the rule cannot match; ten stars over 5000 letters can be placed in a
// vast number of ways, and the test expects Match still to return null.
TEST(PackIgnoreRules, ManyStarsAgainstALongNameAreDecided) {
  TIgnoreRules rules;
  rules.AddFile("*a*a*a*a*a*a*a*a*a*a*b", ".velarinignore");
  EXPECT_EQ(rules.Match("app/" + std::string(5000, 'a'), false), nullptr);
}

}  // namespace
}  // namespace velarin::pack
