/*
 * Writes the built-in TypeScript declaration text to vlr.d.ts in the given folder, creating the
 * folder and replacing any earlier file.
 */
#include "pack/TypeDeclarations.h"

#include "pack/PackError.h"
#include "resources/BridgeTypes.h"

#include <fstream>
#include <string_view>
#include <system_error>

namespace velarin::pack {

std::filesystem::path WriteTypeDeclarations(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw EPackError("cannot create the folder " + dir.string() + ": " + error.message());
  std::filesystem::path file = dir / kTypeDeclarationsName;
  const std::string_view text = resources::VLR_BRIDGE_TYPESCRIPT_DECLARATIONS;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // A stream that failed to open also fails the write and the flush, so this one check reports
  // both failures.
  if (!out.flush()) throw EPackError("cannot write " + file.string());
  return file;
}

}  // namespace velarin::pack
