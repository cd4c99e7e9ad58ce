#pragma once
// The header text of a web resource response: "Name: value" lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::engine {

struct THeaderLine {
  std::string Name;
  std::string Value;
  friend bool operator==(const THeaderLine&, const THeaderLine&) = default;
};

// Lines separated by CR LF or LF; empty lines are skipped; spaces and tabs around names and
// values are dropped. Nothing when a line has no colon, holds a stray CR, or its name is empty or holds a space.
std::optional<std::vector<THeaderLine>> ParseHeaderLines(std::string_view text);

}  // namespace velarin::engine
