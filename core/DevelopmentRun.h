#pragma once
// How velarin-pack --run hands a project folder to a runtime that carries no archive: through
// the environment, which the runtime's new windows inherit. A packaged application never reads
// these.

namespace velarin {

// The project folder, absolute.
inline constexpr const char* kRunProjectVariable = "VELARIN_RUN_PROJECT";
// The engine module to load, absolute.
inline constexpr const char* kRunEngineVariable = "VELARIN_RUN_ENGINE";
// The executable the application stands for: `velarin-pack PROJECT_DIR` would write it there.
// The application's files beside it and its relative paths are taken from its folder.
inline constexpr const char* kRunExecutableVariable = "VELARIN_RUN_EXECUTABLE";

}  // namespace velarin
