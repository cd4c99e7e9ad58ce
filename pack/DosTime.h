#pragma once

#include "core/archive/ZipWriter.h"

#include <filesystem>

namespace velarin::pack {

// Local MS-DOS date and time of a file time, as ZIP headers store it (1980 to 2107).
TDosDateTime ToDosDateTime(std::filesystem::file_time_type time);

}  // namespace velarin::pack
