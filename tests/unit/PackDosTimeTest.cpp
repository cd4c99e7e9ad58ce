#include "pack/DosTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace velarin::pack {
namespace {

class PackDosTime : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    FSavedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    // Central European time with its daylight-saving rule, without needing tzdata.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Under this rule the clocks jump from 02:00 to 03:00 on the last Sunday of March, which in
    // 2026 is the 29th, the day three cases below use.
    tzset();
  }
  // Restores TZ, or removes it when it was unset before, so later tests run in the zone they
  // started with.
  void TearDown() override {
    if (FSavedTz) {
      setenv("TZ", FSavedTz->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static std::filesystem::file_time_type Utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    using namespace std::chrono;
    const sys_seconds time = sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
    return clock_cast_file(time);
  }
  static std::filesystem::file_time_type clock_cast_file(std::chrono::sys_seconds time) {
    return std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
        std::chrono::file_clock::from_sys(time));
  }

private:
  std::optional<std::string> FSavedTz;
};

// Seconds are stored halved, so the 10:00:07 UTC case expects 12:00:06 CEST, the same word that
// 12:00:07 would give.
std::uint32_t Dos(int y, int m, int d, int h, int min, int s) {
  return (static_cast<std::uint32_t>(((y - 1980) << 9) | (m << 5) | d) << 16) |
         static_cast<std::uint32_t>((h << 11) | (min << 5) | (s / 2));
}

TEST_F(PackDosTime, LocalTimeWithEarlyHoursMovedPastAnySkippedHour) {
  const struct {
    std::filesystem::file_time_type Time;
    std::uint32_t Expected;
  } cases[] = {
      {Utc(2026, 6, 15, 10, 0, 7), Dos(2026, 6, 15, 12, 0, 6)},  // CEST, seconds halved
      {Utc(2026, 1, 10, 22, 59, 58), Dos(2026, 1, 10, 23, 59, 58)},
      {Utc(2026, 3, 29, 0, 30, 0), Dos(2026, 3, 29, 4, 0, 0)},  // 01:30, the night the clocks jump
      {Utc(2026, 3, 29, 1, 30, 0), Dos(2026, 3, 29, 4, 0, 0)},  // 03:30 CEST
      {Utc(2026, 3, 29, 2, 0, 0), Dos(2026, 3, 29, 4, 0, 0)},
      {Utc(1975, 5, 1, 12, 0, 0), Dos(1980, 5, 1, 14, 0, 0)},  // before 1980: year clamped
  };
  for (const auto& c : cases) EXPECT_EQ(ToDosDateTime(c.Time), c.Expected) << std::hex << c.Expected;
}

}  // namespace
}  // namespace velarin::pack
