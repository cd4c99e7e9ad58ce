/*
 * Checks SelectByteRange, which picks the part of a resource to send. Its inputs are an optional
 * Range header, a flag that forces the whole resource, and the resource size. It answers Whole,
 * Part with inclusive first and last byte offsets, or Unsatisfiable. A table over a 1000-byte
 * resource covers ignored headers, single and suffix ranges, clamping and overflow.
 */
#include "core/pagehost/ByteRange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace velarin {
namespace {

// The last valid offset is therefore 999.
constexpr std::uint64_t kSize = 1000;

// First and Last are compared only for Part cases; for the other kinds they stay zero and are not
// checked.
struct TCase {
  std::optional<std::string_view> Range;
  TRangeKind Kind;
  std::uint64_t First = 0;
  std::uint64_t Last = 0;
};

TEST(ByteRange, SelectsOneByteRangeOfAThousandBytes) {
  // Worked numbers: "bytes=-100" gives 1000-100 = 900 through 999, and "bytes=900-5000" clamps its
  // end to 999. A start past 64 bits lies beyond the resource, so it is Unsatisfiable. An end or a
  // suffix past 64 bits clamps to the whole 0 through 999. More than one range falls back to
  // Whole, while empty list items around one range are skipped.
  const TCase cases[] = {
      // No header, or one to ignore: the whole resource.
      {std::nullopt, TRangeKind::Whole},
      {"", TRangeKind::Whole},
      {"bytes=", TRangeKind::Whole},
      {"bytes", TRangeKind::Whole},
      {"items=0-9", TRangeKind::Whole},
      {"bytes = 0-9", TRangeKind::Whole},
      {"bytes=abc", TRangeKind::Whole},
      {"bytes=5", TRangeKind::Whole},
      {"bytes=-", TRangeKind::Whole},
      {"bytes=200-100", TRangeKind::Whole},
      {"bytes=1-2-3", TRangeKind::Whole},
      {"bytes=+1-2", TRangeKind::Whole},
      {"bytes=0x10-20", TRangeKind::Whole},
      {"bytes=--5", TRangeKind::Whole},
      {"bytes=0-1,5-6", TRangeKind::Whole},
      {"bytes=0-1, 2000-", TRangeKind::Whole},
      {"bytes=0-1,junk", TRangeKind::Whole},
      // One range.
      {"bytes=0-", TRangeKind::Part, 0, 999},
      {"bytes=100-199", TRangeKind::Part, 100, 199},
      {"bytes=100-100", TRangeKind::Part, 100, 100},
      {"Bytes=5-9", TRangeKind::Part, 5, 9},
      {"bytes= 5-9 ", TRangeKind::Part, 5, 9},
      {"bytes=,5-9,", TRangeKind::Part, 5, 9},
      {"bytes=999-", TRangeKind::Part, 999, 999},
      {"bytes=900-5000", TRangeKind::Part, 900, 999},
      {"bytes=0-99999999999999999999999", TRangeKind::Part, 0, 999},
      // Suffix ranges: the last N bytes.
      {"bytes=-1", TRangeKind::Part, 999, 999},
      {"bytes=-100", TRangeKind::Part, 900, 999},
      {"bytes=-1000", TRangeKind::Part, 0, 999},
      {"bytes=-5000", TRangeKind::Part, 0, 999},
      {"bytes=-99999999999999999999999", TRangeKind::Part, 0, 999},
      // Nothing of the resource lies there.
      {"bytes=1000-", TRangeKind::Unsatisfiable},
      {"bytes=1000-1001", TRangeKind::Unsatisfiable},
      {"bytes=99999999999999999999999-", TRangeKind::Unsatisfiable},
      {"bytes=-0", TRangeKind::Unsatisfiable},
  };
  for (const TCase& c : cases) {
    // An absent header is labelled "(none)" so that failures stay readable.
    const std::string label(c.Range.value_or("(none)"));
    const TByteRange range = SelectByteRange(c.Range, false, kSize);
    EXPECT_EQ(range.Kind, c.Kind) << label;
    if (c.Kind == TRangeKind::Part) {
      EXPECT_EQ(range.First, c.First) << label;
      EXPECT_EQ(range.Last, c.Last) << label;
    }
  }
}

// The true flag, or a zero size, forces Whole even for headers that would otherwise be
// Unsatisfiable, such as "bytes=5000-" and "bytes=-0".
TEST(ByteRange, IfRangeAndEmptyResourcesAreSentWhole) {
  for (const char* range : {"bytes=0-9", "bytes=5000-", "bytes=-0", "bytes=-10"}) {
    EXPECT_EQ(SelectByteRange(range, true, kSize).Kind, TRangeKind::Whole) << range;
    EXPECT_EQ(SelectByteRange(range, false, 0).Kind, TRangeKind::Whole) << range;
  }
}

}  // namespace
}  // namespace velarin
