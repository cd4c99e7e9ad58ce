#include "core/pagehost/ResourceResolver.h"

#include "core/archive/AppArchive.h"
#include "core/text/StrUtils.h"
#include "core/text/TextReplace.h"

#include <filesystem>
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

// A NUL byte would cut the path short in every system call, so such a path names no file.
bool NamesRegularFile(const IResourceLookup& lookup, const std::string& path) {
  return path.find('\0') == std::string::npos && lookup.IsRegularFile(path);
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

  if (!settings.AppDirName.empty() && lookup.HasArchive()) {
    std::string entryName = settings.AppDirName + "/" + relativePath;
    // A name ending with "/" can only be a folder entry, which has no content to serve.
    if (!entryName.ends_with('/') && lookup.HasEntry(entryName)) {
      return {TResourceSourceKind::ArchiveEntry, std::move(entryName), contentType};
    }
  }

  std::string localPath = settings.AppDirPath + relativePath;
  if (NamesRegularFile(lookup, localPath)) return {TResourceSourceKind::DiskFile, std::move(localPath), contentType};

  // file:///home/me/photo.png names the absolute path /home/me/photo.png.
  std::string rawPath = "/" + path;
  if (NamesRegularFile(lookup, rawPath)) return {TResourceSourceKind::DiskFile, std::move(rawPath), contentType};

  return {};
}

std::string ResourceResponseHeaders(std::string_view contentType) {
  return "Content-Type: " + std::string(contentType) + "; charset=utf-8";
}

}  // namespace velarin
