/*
 * Tests the helpers that map media requests to local files. MediaBaseAddress builds a loopback
 * address whose first path segment is a token. FileUriFromMediaPath turns a request path behind
 * that exact token into a file URI, and BuildMediaAddressScript writes the base address into a
 * script template. Paths without the token, or with any variant of it, map to nothing.
 */
#include "core/pagehost/MediaAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace velarin {
namespace {

// Fixed token shared by the cases below, whose paths spell it out literally.
constexpr std::string_view kToken = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

TEST(MediaAddress, BaseAddressIsTheLoopbackPortAndToken) {
  EXPECT_EQ(MediaBaseAddress(41234, "abc"), "http://127.0.0.1:41234/abc/");
}

TEST(MediaAddress, OnlyPathsBehindTheTokenNameAFile) {
  struct TCase {
    std::string_view Path;
    std::optional<std::string_view> Query;
    std::optional<std::string> Expected;
  };
  // Whatever follows "/<token>/" is copied as it stands, percent escapes and extra slashes
  // included. A query that is present, even when empty, is appended after "?". The rejected paths
  // have a token changed in one character, in upper case, one character short or long, not first
  // in the path, or followed by an escaped slash instead of "/".
  const TCase cases[] = {
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0/media/clip.webm", std::nullopt, "file:///media/clip.webm"},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0/my%20clip.wav", std::nullopt, "file:///my%20clip.wav"},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0/a.wav", "v=2", "file:///a.wav?v=2"},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0/a.wav", "", "file:///a.wav?"},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0//home/me/a.wav", std::nullopt, "file:////home/me/a.wav"},
      // Without the token, or with anything else in its place: nothing.
      {"/media/clip.webm", std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0", std::nullopt, std::nullopt},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0/", std::nullopt, std::nullopt},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f1/a.wav", std::nullopt, std::nullopt},
      {"/1f1e2d3c4b5a69788796a5b4c3d2e1f0/a.wav", std::nullopt, std::nullopt},
      {"/0F1E2D3C4B5A69788796A5B4C3D2E1F0/a.wav", std::nullopt, std::nullopt},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f/a.wav", std::nullopt, std::nullopt},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f00/a.wav", std::nullopt, std::nullopt},
      {"//0f1e2d3c4b5a69788796a5b4c3d2e1f0/a.wav", std::nullopt, std::nullopt},
      {"0f1e2d3c4b5a69788796a5b4c3d2e1f0/a.wav", std::nullopt, std::nullopt},
      {"/x/0f1e2d3c4b5a69788796a5b4c3d2e1f0/a.wav", std::nullopt, std::nullopt},
      {"/0f1e2d3c4b5a69788796a5b4c3d2e1f0%2Fa.wav", std::nullopt, std::nullopt},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FileUriFromMediaPath(c.Path, c.Query, kToken), c.Expected) << c.Path;
  }
}

// An empty token must not match the empty segment in "//a.wav" or anything else, so nothing opens
// without a real token.
TEST(MediaAddress, AnEmptyTokenOpensNothing) {
  for (std::string_view path : {"//a.wav", "/a.wav", "/"}) {
    EXPECT_EQ(FileUriFromMediaPath(path, std::nullopt, ""), std::nullopt) << path;
  }
}

// Every "@MEDIA_BASE@" marker is replaced, and each slash of the address becomes "\/" inside the
// quoted literal.
TEST(MediaAddress, ScriptGetsTheBaseAddressAsAStringLiteral) {
  EXPECT_EQ(BuildMediaAddressScript("const base = \"@MEDIA_BASE@\"; f(\"@MEDIA_BASE@\");", "http://127.0.0.1:1/t/"),
            "const base = \"http:\\/\\/127.0.0.1:1\\/t\\/\"; f(\"http:\\/\\/127.0.0.1:1\\/t\\/\");");
}

}  // namespace
}  // namespace velarin
