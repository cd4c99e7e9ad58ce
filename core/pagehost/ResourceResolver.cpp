#include "core/pagehost/ResourceResolver.h"

#include "core/archive/AppFiles.h"
#include "core/text/PercentEncoding.h"
#include "core/text/StrUtils.h"
#include "core/text/TextReplace.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace velarin {

namespace {

constexpr std::string_view kFileUrlPrefix = "file:///";

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// The path as a web server reads the address: query and fragment left out, every escape
// decoded. Nothing for a malformed escape, a NUL byte, or a "." or ".." segment (which the
// engine would have resolved had they been written plainly).
std::optional<std::string> WebPathOf(std::string_view path) {
  std::optional<std::string> web = PercentDecode(path.substr(0, path.find_first_of("?#")));
  if (!web) return std::nullopt;
  const std::string& decoded = *web;
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  for (std::size_t start = 0; start <= decoded.size();) {
    const std::size_t end = std::min(decoded.find('/', start), decoded.size());
    const std::string_view segment = std::string_view(decoded).substr(start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return web;
}

// A NUL byte would cut the path short in every system call, so such a path names no file.
bool NamesRegularFile(const IResourceLookup& lookup, const std::string& path) {
  return path.find('\0') == std::string::npos && lookup.IsRegularFile(path);
}

// The sources tried for a path, in order: the archive's application folder, the executable's
// folder, the path as an absolute one.
TResourceSource FindSource(const std::string& relativePath, const std::string& rawPath, std::string contentType,
                           const TResourceRequestSettings& settings, const IResourceLookup& lookup) {
  if (!settings.AppDirName.empty() && lookup.HasArchive()) {
    std::string entryName = settings.AppDirName + "/" + relativePath;
    // A name ending with "/" can only be a folder entry, which has no content to serve.
    if (!entryName.ends_with('/') && lookup.HasEntry(entryName)) {
      return {TResourceSourceKind::ArchiveEntry, std::move(entryName), std::move(contentType)};
    }
  }
  std::string localPath = settings.AppDirPath + relativePath;
  if (NamesRegularFile(lookup, localPath)) {
    return {TResourceSourceKind::DiskFile, std::move(localPath), std::move(contentType)};
  }
  if (NamesRegularFile(lookup, rawPath)) return {TResourceSourceKind::DiskFile, rawPath, std::move(contentType)};
  return {};
}

}  // namespace

bool TResourceLookup::HasArchive() const { return FArchive != nullptr; }

bool TResourceLookup::HasEntry(const std::string& name) const {
  return FArchive != nullptr && FArchive->FindFile(name) >= 0;
}

bool TResourceLookup::IsRegularFile(const std::string& path) const {
  std::error_code ignored;  // too long, not permitted, missing: all mean "no file"
  return std::filesystem::is_regular_file(path, ignored);
}

TResourceSource ResolveResourceRequest(std::string_view uri, const TResourceRequestSettings& settings,
                                       const IResourceLookup& lookup) {
  if (!settings.HandleRequests || !StartsWithIgnoringAsciiCase(uri, kFileUrlPrefix)) return {};

  // The leading prefix goes in any letter case (the scheme is case-insensitive); further
  // occurrences only as written.
  const std::string path = ReplaceAll(uri.substr(kFileUrlPrefix.size()), kFileUrlPrefix, "");
  // The type comes from the path as requested, before the one escape that is decoded.
  const std::string contentType = TStrUtils::GetFileMIMEType(path);
  const std::string relativePath = ReplaceAll(path, "%20", " ");

  // file:///home/me/photo.png names the absolute path /home/me/photo.png.
  TResourceSource source = FindSource(relativePath, "/" + path, contentType, settings, lookup);
  if (source.Kind != TResourceSourceKind::NotHandled) return source;

  // What that leaves unanswered is tried once more the way a web server reads addresses
  // (app.js?v=3, page.html#intro, caf%C3%A9.html), so pages run as they do from one.
  const std::optional<std::string> webPath = WebPathOf(path);
  if (!webPath || *webPath == relativePath) return {};
  return FindSource(*webPath, "/" + *webPath, TStrUtils::GetFileMIMEType(*webPath), settings, lookup);
}

bool IsTextContentType(std::string_view contentType) {
  std::string type(contentType.substr(0, contentType.find(';')));
  for (char& c : type) c = AsciiLower(c);
  static constexpr std::string_view kTextTypes[] = {
      "application/javascript", "application/x-javascript",  "application/ecmascript", "application/json",
      "application/xml",        "application/manifest+json", "image/svg+xml"};
  return type.starts_with("text/") || type.ends_with("+xml") || type.ends_with("+json") ||
         std::find(std::begin(kTextTypes), std::end(kTextTypes), type) != std::end(kTextTypes);
}

std::string ResourceResponseHeaders(std::string_view contentType) {
  // Binary types go bare: a charset on them makes some consumers (WebAssembly's streaming
  // compilation among them) refuse the response.
  return "Content-Type: " + std::string(contentType) + (IsTextContentType(contentType) ? "; charset=utf-8" : "");
}

}  // namespace velarin
