/*
 * Serves media files that a page requests by file address, from a small in-memory cache. The
 * server is given Find and a check that the current page belongs to the application; Find resolves
 * the address to an archive entry or a disk file and hands the cache a key and a loader.
 * DocumentScript gives pages a script that carries the server's base address. Each lookup starts a
 * GLib timer, if none is pending, that expires held files and stops once the cache keeps none.
 */
#include "runtime/PageMedia.h"

#include "core/archive/AppFiles.h"
#include "core/pagehost/MediaAddress.h"
#include "core/pagehost/NewWindowCommand.h"
#include "core/pagehost/ResourceResolver.h"
#include "resources/MediaAddressScript.h"
#include "runtime/BrowserForm.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace velarin::runtime {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kKeptFiles = 2;
constexpr auto kKeepFor = 30s;
constexpr guint kExpiryCheckSeconds = 5;

// The whole file in one buffer of its size; nothing when it cannot be opened or changes size
// while it is read.
std::optional<std::string> ReadFile(const std::string& path, std::uintmax_t size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short count means the file shrank; bytes left to peek mean it grew. For example, a size of
  // 100 with 120 bytes now on disk reads 100 bytes, but peek finds no end of file, so nothing is
  // returned.
  if (static_cast<std::uintmax_t>(in.gcount()) != size || in.peek() != std::ifstream::traits_type::eof()) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

TPageMedia::TPageMedia(TBrowserForm& form)
    : FForm(form),
      FCache(kKeptFiles, kKeepFor),
      FServer([this](const std::string& fileUri) { return Find(fileUri); },
              [this] { return IsApplicationPage(FForm.CurrentSource()); }) {}

TPageMedia::~TPageMedia() {
  // The timer's callback uses this object, so a pending source must go before the object does; 0
  // means none is pending.
  if (FExpirySource != 0) g_source_remove(FExpirySource);
}

std::string TPageMedia::DocumentScript() {
  try {
    return BuildMediaAddressScript(resources::VLR_MEDIA_ADDRESS_JAVASCRIPT, FServer.BaseAddress());
  } catch (const std::exception& error) {
    // With an empty script the page keeps its own media addresses.
    std::fprintf(stderr, "velarin: %s; pages play media from web addresses only\n", error.what());
    return {};
  }
}

std::optional<platform::TMediaFile> TPageMedia::Find(const std::string& fileUri) {
  const IAppFiles* archive = FForm.ExeZip;
  const TResourceLookup lookup(archive);
  const TResourceSource source =
      ResolveResourceRequest(fileUri, {FForm.HandleRequests, FForm.AppDirName, FForm.AppDirPath}, lookup);
  std::string key;
  TMediaCache::TLoad load;
  switch (source.Kind) {
    case TResourceSourceKind::NotHandled:
      return std::nullopt;
    case TResourceSourceKind::ArchiveEntry:
      // Names differing in letter case find the same entry, which is held once.
      key = "entry:" + std::to_string(archive->FindFile(source.Name));
      // The loader holds source by reference, so it must only run during FCache.Get within this
      // call.
      load = [archive, &source]() -> std::optional<std::string> {
        std::string bytes;
        if (!archive->ExtractToStream(source.Name, bytes)) {
          throw std::runtime_error("the application's file " + source.Name + " is damaged");
        }
        return bytes;
      };
      break;
    case TResourceSourceKind::DiskFile: {
      // A file replaced since it was read is read again.
      std::error_code error;
      const auto size = std::filesystem::file_size(source.Name, error);
      const auto modified = std::filesystem::last_write_time(source.Name, error);
      if (error) return std::nullopt;
      // Size and modification time in the key give a replaced file a new key, such as
      // "file:2048:<ticks>:/path".
      key = "file:" + std::to_string(size) + ":" + std::to_string(modified.time_since_epoch().count()) + ":" +
            source.Name;
      load = [&source, size]() -> std::optional<std::string> {
        auto bytes = ReadFile(source.Name, size);
        if (!bytes) throw std::runtime_error("the file " + source.Name + " cannot be read");
        return bytes;
      };
      break;
    }
  }
  auto bytes = FCache.Get(key, load, TMediaCache::TClock::now());
  // The timer is scheduled whether or not this load succeeded, so any file the cache already keeps
  // still expires.
  ScheduleExpiry();
  if (!bytes) return std::nullopt;
  return platform::TMediaFile{std::move(bytes), source.ContentType};
}

void TPageMedia::ScheduleExpiry() {
  if (FExpirySource == 0 && FCache.KeepsAny())
    FExpirySource = g_timeout_add_seconds(kExpiryCheckSeconds, ExpireIdle, this);
}

gboolean TPageMedia::ExpireIdle(gpointer self) {
  auto* media = static_cast<TPageMedia*>(self);
  media->FCache.Expire(TMediaCache::TClock::now());
  // The timer keeps running every five seconds while files are held.
  if (media->FCache.KeepsAny()) return G_SOURCE_CONTINUE;
  media->FExpirySource = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace velarin::runtime
