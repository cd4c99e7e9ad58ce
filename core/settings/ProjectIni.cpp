/*
 * Turns a settings file into case-folded sections of entries: the bytes are decoded by their
 * byte-order mark, made valid UTF-8, split into lines and trimmed, and each line is a comment, a
 * section header or an entry. Entries before the first header are dropped, and a header seen again
 * reopens its existing section. The read methods fold their arguments the same way, find the
 * section through the index, then scan its entries from the end.
 */
#include "core/settings/ProjectIni.h"

#include <cwctype>
#include <optional>

#include "core/settings/TextEncoding.h"
#include "core/text/Utf8.h"

namespace velarin {

namespace {

// Every byte up to space counts as blank, control characters included; UTF-8 lead and continuation
// bytes are at least 0x80 and are never trimmed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// Folds letters by the user's locale (LC_CTYPE), one code point at a time.
std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t codePoint = Utf8DecodeNext(text, pos);
    // The result depends on the process locale, so the same file can fold differently under
    // another LC_CTYPE.
    Utf8AppendCodePoint(folded, static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(codePoint))));
  }
  return folded;
}

// Calls lineHandler for every line; lines end with CR LF, LF or CR.
template <typename THandler>
void ForEachLine(std::string_view text, THandler lineHandler) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lineHandler(text.substr(0, end));
    if (end == std::string_view::npos) return;
    // "a\r\nb" yields "a" and "b"; "a\r\rb" yields "a", an empty line and "b"; a trailing break
    // produces no final empty line.
    const std::size_t breakLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    text.remove_prefix(end + breakLength);
  }
}

}  // namespace

TProjectIni TProjectIni::FromBytes(std::string_view bytes, const TTextDecoder& decodeAnsi) {
  const TByteOrderMark mark = DetectByteOrderMark(bytes);
  const std::string_view body = bytes.substr(mark.Length);
  switch (mark.Encoding) {
    case TTextEncoding::Utf8:
      return FromText(body);
    case TTextEncoding::Utf16LE:
      return FromText(DecodeUtf16Bytes(body, false));
    case TTextEncoding::Utf16BE:
      return FromText(DecodeUtf16Bytes(body, true));
    case TTextEncoding::Unmarked:
      break;
  }
  // mark.Length is zero here, so the whole input is used; without a decoder the raw bytes are
  // taken as UTF-8 and FromText replaces any invalid sequence.
  return FromText(decodeAnsi ? decodeAnsi(bytes) : std::string(bytes));
}

TProjectIni TProjectIni::FromText(std::string_view text) {
  const std::string validText = Utf8Sanitize(text);
  TProjectIni ini;
  std::optional<std::size_t> current;  // index into FSections; none before the first header

  ForEachLine(validText, [&](std::string_view rawLine) {
    const std::string_view line = Trim(rawLine);
    // Only a line starting with ";" after trimming is a comment; "k=1 ;note" gives the value "1
    // ;note".
    if (line.empty() || line.front() == ';') return;

    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      std::string name = FoldCase(Trim(line.substr(1, line.size() - 2)));
      // try_emplace returns the existing index for a repeated name, so "[Main]" and a later "[
      // main ]" share one section.
      const auto [found, added] = ini.FSectionIndex.try_emplace(std::move(name), ini.FSections.size());
      if (added) ini.FSections.emplace_back();
      current = found->second;
      return;
    }
    if (!current) return;

    TEntry entry;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      // A bare key is stored with HasValue false; as the last occurrence it hides an earlier
      // "key=value", and reads then return their default.
      entry.Key = FoldCase(line);
    } else {
      entry.Key = FoldCase(TrimRight(line.substr(0, equals)));
      // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
      entry.Value = std::string(TrimLeft(line.substr(equals + 1)));
      entry.HasValue = true;
    }
    ini.FSections[*current].push_back(std::move(entry));
  });
  return ini;
}

bool TProjectIni::HasSection(std::string_view section) const { return FSectionIndex.contains(FoldCase(section)); }

const TProjectIni::TEntry* TProjectIni::FindEntry(std::string_view section, std::string_view key) const {
  const auto found = FSectionIndex.find(FoldCase(section));
  if (found == FSectionIndex.end()) return nullptr;
  const std::string foldedKey = FoldCase(key);
  const TSection& candidate = FSections[found->second];
  // The last occurrence of a key wins.
  for (auto entry = candidate.rbegin(); entry != candidate.rend(); ++entry) {
    if (entry->Key == foldedKey) return &*entry;
  }
  return nullptr;
}

std::string TProjectIni::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const TEntry* entry = FindEntry(section, key);
  return entry && entry->HasValue ? entry->Value : std::string(defaultValue);
}

std::int32_t TProjectIni::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const {
  const TEntry* entry = FindEntry(section, key);
  std::int32_t value = 0;
  if (entry && entry->HasValue && TryParseIniInteger(entry->Value, value)) return value;
  return defaultValue;
}

bool TProjectIni::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Any nonzero integer is true; text such as "true" is not a number and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace velarin
