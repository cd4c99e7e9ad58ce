#include "pack/DosTime.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace velarin::pack {

TDosDateTime ToDosDateTime(std::filesystem::file_time_type time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(time));
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00
  const int year = std::clamp(local->tm_year + 1900, 1980, 2107);
  // An encrypted entry's check byte is the high byte of this time, and readers verify it
  // after converting the time to their own clock and back. A wall time that does not exist
  // in the reader's time zone (the hour skipped when daylight saving starts, always before
  // 04:00) would come back changed and the entry would read as wrongly encrypted, so times
  // before 04:00 are stored as 04:00 of the same day.
  int hour = local->tm_hour, minute = local->tm_min, second = local->tm_sec;
  if (hour < 4) {
    hour = 4;
    minute = 0;
    second = 0;
  }
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | ((local->tm_mon + 1) << 5) | local->tm_mday);
  const auto clock = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | clock;
}

}  // namespace velarin::pack
