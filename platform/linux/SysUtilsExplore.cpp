#include <gio/gio.h>

#include <cerrno>

#include "platform/SysUtils.h"
#include "platform/linux/DBusCall.h"
#include "platform/linux/DefaultHandler.h"
#include "platform/linux/GLibHandles.h"
#include "platform/linux/ShellArguments.h"
#include "platform/linux/SysUtilsError.h"

namespace velarin {

namespace {

// The file manager interface of freedesktop.org desktops.
bool ShowItemInFileManager(const std::string& uri) {
  const platform::TBusConnection bus = platform::ConnectToBus(G_BUS_TYPE_SESSION);
  if (!bus) return false;
  const char* uris[] = {uri.c_str(), nullptr};
  return platform::CallMethod(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                              "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                              nullptr) != nullptr;
}

}  // namespace

bool TSysUtils::ShellExplore(const std::string& filePath) {
  if (filePath.empty()) return platform::FailWithErrno(ENOENT);
  if (platform::HasNulByte(filePath)) return platform::FailWithErrno(EINVAL);
  const platform::TGObjectPtr<GFile> item(g_file_new_for_commandline_arg(filePath.c_str()));
  if (ShowItemInFileManager(platform::FileUri(item.get()))) return true;

  // No file manager answers on the session bus: the folder holding the item, without the
  // selection. The root folder has no parent and is opened itself.
  const platform::TGObjectPtr<GFile> parent(g_file_get_parent(item.get()));
  return platform::LaunchDefaultHandler(platform::FileUri(parent ? parent.get() : item.get()));
}

}  // namespace velarin
