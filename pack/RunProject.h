#pragma once
// velarin-pack --run: the application straight from its project folder, without packaging.
// The runtime (a clean one, as for packaging) takes this process's place with the folder named
// in its environment, and reads the folder as a packaged program reads its archive.

#include "core/settings/ProjectIni.h"
#include "pack/PackOptions.h"
#include "pack/Packager.h"

namespace velarin::pack {

// Checks the project and the runtime as packaging does and starts the runtime; returns only
// by throwing EPackError.
[[noreturn]] void RunProject(const TPackOptions& options, const TPackDefaults& defaults,
                             const TTextDecoder& decodeAnsi);

}  // namespace velarin::pack
