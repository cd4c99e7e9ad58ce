#pragma once
// Names the system shows or writes that stand for a platform-specific file, folder or
// product. They are kept together so that another platform changes them in one place.

#include <string_view>

namespace velarin {

// Password of every entry in an application archive: 36 lower-case letters and digits.
inline constexpr std::string_view kArchivePassword = "pmwq7c5hxa1tzve6lgy8bk2rjf0uny4dqs7w";

// Archive entries the runtime reads besides the application folder.
inline constexpr std::string_view kSettingsEntry = "vlr.ini";
inline constexpr std::string_view kWebViewScriptEntry = "vlr-webviewjs";
inline constexpr std::string_view kEngineModuleEntry = "libvelarin-engine.so";
inline constexpr std::string_view kInstallerEntry = "velarin-engine-installer.sh";

// Sub-folder of the per-application cache folder that holds the engine module and the
// browser's own data.
inline constexpr std::string_view kEngineDirName = "Linux64/";

// Product names that appear in the startup messages.
inline constexpr std::string_view kPlatformName = "Linux";
inline constexpr std::string_view kEngineProductName = "WebKitGTK";

}  // namespace velarin
