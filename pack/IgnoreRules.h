#pragma once
// Rules that leave files of the application folder out of the archive, in the syntax of
// .gitignore: the last rule matching a path decides; "!" takes a path back in; a trailing "/"
// matches folders only; a "/" at the start or inside a rule anchors it at the project folder,
// otherwise it matches a name at any depth; "*", "?" and "[...]" stay within one name; "**"
// spans folders; "\" makes the next character plain.

#include <string>
#include <string_view>
#include <vector>

namespace velarin::pack {

struct TIgnoreRule {
  enum class TSource { BuiltIn, File };

  std::string Pattern;  // without "!", a leading "/" and the trailing "/"
  bool Negated = false;
  bool FoldersOnly = false;
  bool Anchored = false;
  TSource Source = TSource::File;
  std::string Text;  // the line as written, for messages
};

class TIgnoreRules {
public:
  // Hidden files and folders and version-control folders: nothing of the application, often
  // private (.env, .git/). Rules added later can take them back in.
  static TIgnoreRules BuiltIn();

  // Adds the rules of an ignore file's text. Throws EPackError naming `fileName` and the line of
  // a rule that cannot match as meant (an unclosed "[", a "\" at the end).
  void AddFile(std::string_view text, const std::string& fileName);

  // The last rule matching `path` (relative to the project folder, "/" between names, no "/" at
  // the end), or null when none does.
  const TIgnoreRule* Match(std::string_view path, bool isFolder) const;

private:
  void Add(std::string_view line, TIgnoreRule::TSource source, const std::string& where);

  std::vector<TIgnoreRule> FRules;
};

}  // namespace velarin::pack
