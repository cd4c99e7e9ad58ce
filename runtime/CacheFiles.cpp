#include "runtime/CacheFiles.h"

#include "core/text/StrUtils.h"

#include <fstream>
#include <system_error>

namespace velarin::runtime {

namespace fs = std::filesystem;

void ExtractEntryOnce(const TAppArchive& archive, std::string_view entry, const fs::path& target,
                      std::optional<fs::perms> permissions) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) return;

  std::string bytes;
  archive.ExtractToStream(entry, bytes);
  const fs::path temporary =
      target.parent_path() / TStrUtils::GetControlRandomSuffix("." + target.filename().string());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, error);
      return;
    }
  }
  if (permissions) fs::permissions(temporary, *permissions, fs::perm_options::replace, error);
  fs::rename(temporary, target, error);
  if (error) fs::remove(temporary, error);
}

}  // namespace velarin::runtime
