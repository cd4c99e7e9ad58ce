#include "core/text/StrUtils.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace velarin {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// Day numbers of 0001-01-01 and 9999-12-31 counted from 1899-12-30.
constexpr double kFirstDay = -693'593;
constexpr double kLastDay = 2'958'465;

// The integer part counts days from 1899-12-30 and the fraction, taken without its sign,
// is the time of day (so -1.25 is 1899-12-29 06:00). Empty outside the years 1 to 9999.
std::string DateTimeText(double value) {
  if (!std::isfinite(value) || value <= kFirstDay - 1 || value >= kLastDay + 1) return {};
  auto day = static_cast<std::int64_t>(std::trunc(value));
  std::int64_t milliseconds = std::llround(std::fabs(value - std::trunc(value)) * kMillisecondsPerDay);
  if (milliseconds == kMillisecondsPerDay) {
    milliseconds = 0;
    ++day;
  }
  using namespace std::chrono;
  const year_month_day date{sys_days{1899y / December / 30} + days{day}};
  if (date.year() > year{9999}) return {};  // rounding carried past 9999-12-31

  char text[32];
  const int dateLength = std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  if (milliseconds == 0) return std::string(text, static_cast<std::size_t>(dateLength));
  const std::int64_t seconds = milliseconds / 1000;
  std::snprintf(text + dateLength, sizeof text - static_cast<std::size_t>(dateLength), " %02d:%02d:%02d",
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// The shortest text that reads back as the same double, independent of the locale.
std::string DoubleText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <class... TVisitors>
struct TOverloaded : TVisitors... {
  using TVisitors::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... TVisitors>
TOverloaded(TVisitors...) -> TOverloaded<TVisitors...>;

}  // namespace

std::string TStrUtils::OleVarToStr(const TVariant& value) {
  return std::visit(TOverloaded{
                        [](std::monostate) { return std::string(); },
                        [](const std::string& text) { return text; },
                        [](std::int64_t number) { return std::to_string(number); },
                        [](double number) { return DoubleText(number); },
                        [](bool flag) { return std::string(flag ? "true" : "false"); },
                        [](TDateTime date) { return DateTimeText(date.Value); },
                    },
                    value);
}

}  // namespace velarin
