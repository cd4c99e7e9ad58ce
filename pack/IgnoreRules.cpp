/*
 * Turns .gitignore-style lines into TIgnoreRule records and matches relative paths against them.
 * Add skips comments, trims trailing spaces, records "!", a trailing "/" and anchoring, and
 * refuses a lone "\" or an unclosed "[" up front, so TGlob can take every class as closed. Match
 * walks the rules from last to first, giving TGlob the whole path for an anchored rule and only
 * the last name otherwise.
 */
#include "pack/IgnoreRules.h"

#include "pack/PackError.h"

#include <cstdint>
#include <optional>

namespace velarin::pack {

namespace {

// The end of the character class opening at pattern[open] ("[" ... "]"), or nothing when it
// is not closed.
std::optional<std::size_t> ClassEnd(std::string_view pattern, std::size_t open) {
  std::size_t i = open + 1;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) ++i;
  // A "]" right after "[" or "[!" is a member of the class, so "[]a]" closes at its second "]".
  if (i < pattern.size() && pattern[i] == ']') ++i;  // a "]" first is one of the class
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == ']') {
      return i;
    }
  }
  return std::nullopt;
}

// Members are single characters or ranges such as "a-z", and either end of a range may be escaped;
// bytes compare as unsigned, so those above 127 sort after ASCII.
bool InClass(std::string_view pattern, std::size_t open, std::size_t close, char c) {
  std::size_t i = open + 1;
  const bool negated = pattern[i] == '!' || pattern[i] == '^';
  if (negated) ++i;
  bool found = false;
  while (i < close) {
    char low = pattern[i] == '\\' ? pattern[++i] : pattern[i];
    ++i;
    char high = low;
    // A "-" forms a range only when a character follows it inside the class: in "[a-]" the "-" is
    // a member of its own.
    if (i + 1 < close && pattern[i] == '-') {
      high = pattern[i + 1] == '\\' ? pattern[i + 2] : pattern[i + 1];
      i += pattern[i + 1] == '\\' ? 3 : 2;
    }
    if (static_cast<unsigned char>(low) <= static_cast<unsigned char>(c) &&
        static_cast<unsigned char>(c) <= static_cast<unsigned char>(high)) {
      found = true;
    }
  }
  return found != negated;
}

// Glob matching with "*" and "?" within one name and "**" across names. Every (pattern, text)
// position pair is decided once, so no rule takes more than quadratic time.
class TGlob {
public:
  // One memo cell per position pair, (pattern + 1) × (text + 1) of them, each -1 until decided.
  TGlob(std::string_view pattern, std::string_view text)
      : FPattern(pattern), FText(text), FMemo((pattern.size() + 1) * (text.size() + 1), kUnknown) {}

  bool Matches() { return At(0, 0); }

private:
  static constexpr std::int8_t kUnknown = -1;

  bool At(std::size_t p, std::size_t t) {
    std::int8_t& memo = FMemo[p * (FText.size() + 1) + t];
    if (memo == kUnknown) memo = Decide(p, t) ? 1 : 0;
    return memo == 1;
  }

  bool Decide(std::size_t p, std::size_t t) {
    if (p == FPattern.size()) return t == FText.size();
    const char c = FPattern[p];
    // Never true at a "/", so "*", "?" and "[...]" cannot cross into another name.
    const bool haveChar = t < FText.size() && FText[t] != '/';
    switch (c) {
      case '*': {
        std::size_t end = p;
        while (end < FPattern.size() && FPattern[end] == '*') ++end;
        // A "**" is special only when it fills a whole name; in "a**b" it acts as a single "*".
        const bool wholeName = (p == 0 || FPattern[p - 1] == '/') && (end == FPattern.size() || FPattern[end] == '/');
        if (end - p >= 2 && wholeName) {
          if (end == FPattern.size()) return true;  // "**" at the end: everything below
          // "**/": no folder or any number of them.
          if (At(end + 1, t)) return true;
          for (std::size_t k = t; k < FText.size(); ++k) {
            if (FText[k] == '/' && At(end + 1, k + 1)) return true;
          }
          return false;
        }
        // Nothing more for the "*", or one more character and the same "*" again.
        return At(end, t) || (haveChar && At(p, t + 1));
      }
      case '?':
        return haveChar && At(p + 1, t + 1);
      case '[': {
        const std::size_t close = *ClassEnd(FPattern, p);  // checked when the rule was added
        return haveChar && InClass(FPattern, p, close, FText[t]) && At(close + 1, t + 1);
      }
      case '\\':
        return t < FText.size() && FText[t] == FPattern[p + 1] && At(p + 2, t + 1);
      default:
        return t < FText.size() && FText[t] == c && At(p + 1, t + 1);
    }
  }

  std::string_view FPattern;
  std::string_view FText;
  std::vector<std::int8_t> FMemo;
};

// Trailing spaces are dropped unless a "\" keeps the last one.
std::string_view TrimTrailingSpaces(std::string_view line) {
  while (!line.empty() && line.back() == ' ') {
    std::size_t slashes = 0;
    while (slashes + 1 < line.size() && line[line.size() - 2 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 1) break;
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

TIgnoreRules TIgnoreRules::BuiltIn() {
  TIgnoreRules rules;
  // ".*" holds no "/", so it matches any name starting with "." at any depth, files and folders
  // alike; the others match folders only.
  for (const char* rule : {".*", "CVS/", "RCS/", "SCCS/", "_darcs/"}) {
    rules.Add(rule, TIgnoreRule::TSource::BuiltIn, "built-in rule");
  }
  return rules;
}

void TIgnoreRules::AddFile(std::string_view text, const std::string& fileName) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without "\n" is still read, and text ending in "\n" adds no empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank and comment lines are counted too, so the numbers match the file's own lines.
    Add(line, TIgnoreRule::TSource::File, "line " + std::to_string(lineNumber) + " of " + fileName);
  }
}

void TIgnoreRules::Add(std::string_view line, TIgnoreRule::TSource source, const std::string& where) {
  if (line.starts_with('#')) return;
  line = TrimTrailingSpaces(line);
  TIgnoreRule rule;
  rule.Source = source;
  rule.Text = std::string(line);
  if (line.starts_with('!')) {
    rule.Negated = true;
    line.remove_prefix(1);
  }
  if (line.ends_with('/')) {
    rule.FoldersOnly = true;
    line.remove_suffix(1);
  }
  // Decided after the trailing "/" is removed and before the leading one is: "build/" is
  // unanchored, while "/build" and "a/b" are anchored.
  rule.Anchored = line.find('/') != std::string_view::npos;
  if (line.starts_with('/')) line.remove_prefix(1);
  if (line.empty()) return;  // blank, or nothing but "/" and "!"

  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      if (++i == line.size()) throw EPackError(where + ": \"" + rule.Text + "\" ends with a lone \\");
    } else if (line[i] == '[') {
      const auto close = ClassEnd(line, i);
      if (!close) throw EPackError(where + ": \"" + rule.Text + "\" opens a [ that is not closed");
      i = *close;
    }
  }
  rule.Pattern = std::string(line);
  FRules.push_back(std::move(rule));
}

const TIgnoreRule* TIgnoreRules::Match(std::string_view path, bool isFolder) const {
  // With no "/", rfind gives npos, and npos + 1 wraps to 0, so the name is the whole path.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  for (auto rule = FRules.rbegin(); rule != FRules.rend(); ++rule) {
    if (rule->FoldersOnly && !isFolder) continue;
    // A negated rule that matches is returned as well, so a "!" rule ends the search like any
    // other.
    if (TGlob(rule->Pattern, rule->Anchored ? path : name).Matches()) return &*rule;
  }
  return nullptr;
}

}  // namespace velarin::pack
