/*
 * Tests the bridge's argument readers and JSON helpers directly, without the fixture. ReadArgText,
 * ReadArgFlag and TryReadArgText each read one member of a call's data object, differing in how
 * they treat null, missing and wrongly typed members. FormatReplyEnvelope builds the reply text.
 * ParseBridgeMessageJson must match nlohmann::json::parse on ordinary input. It replaces lone
 * surrogate escapes except in the top-level uuid, and returns large strings as slices that point
 * into the message text.
 */
#include "core/bridge/BridgeMessageJson.h"
#include "core/bridge/BrowserExternalModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace velarin {
namespace {

using nlohmann::json;

// Covers each JSON kind, plus null and an empty string, so each reader is checked against each
// kind of member.
const json kData = json::parse(R"({"text": "a \"b\"", "half": 1.5, "id": 10002, "negative": -3, "yes": true,
                                    "no": false, "none": null, "empty": "", "object": {"x": 1}, "array": [1]})");

// Numbers give their JSON text (1.5 gives "1.5") and booleans give "true" or "false". Null and
// missing members give the default, but an empty string comes back empty, not as the default.
TEST(BridgeArgs, ReadArgTextGivesScalarsAsTextAndDefaultsForMissingOrNull) {
  const struct {
    const char* Key;
    std::string Expected;
  } cases[] = {
      {"text", "a \"b\""}, {"half", "1.5"},  {"id", "10002"},     {"negative", "-3"}, {"yes", "true"},
      {"no", "false"},     {"none", "dflt"}, {"missing", "dflt"}, {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadArgText(kData, c.Key, "dflt"), c.Expected) << c.Key;
}

// Objects and arrays raise EBridgeError rather than being turned into text.
TEST(BridgeArgs, ReadArgTextRaisesForObjectsAndArrays) {
  EXPECT_THROW(ReadArgText(kData, "object", ""), EBridgeError);
  EXPECT_THROW(ReadArgText(kData, "array", ""), EBridgeError);
}

// Any member that is not a JSON boolean gives the default, including text and numbers.
TEST(BridgeArgs, ReadArgFlagTakesOnlyJsonBooleans) {
  EXPECT_TRUE(ReadArgFlag(kData, "yes", false));
  EXPECT_FALSE(ReadArgFlag(kData, "no", true));
  for (const char* key : {"none", "missing", "text", "half", "object"}) {
    EXPECT_TRUE(ReadArgFlag(kData, key, true)) << key;
    EXPECT_FALSE(ReadArgFlag(kData, key, false)) << key;
  }
}

// Every failure leaves the output untouched, including a data value that is not an object. Unlike
// ReadArgText, null counts as success with empty text.
TEST(BridgeArgs, TryReadArgTextReportsInsteadOfRaising) {
  std::string text = "unchanged";
  EXPECT_FALSE(TryReadArgText(kData, "missing", text));
  EXPECT_FALSE(TryReadArgText(kData, "object", text));
  EXPECT_FALSE(TryReadArgText(kData, "array", text));
  EXPECT_FALSE(TryReadArgText(json::array({1}), "text", text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(TryReadArgText(kData, "none", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(TryReadArgText(kData, "half", text));
  EXPECT_EQ(text, "1.5");
  EXPECT_TRUE(TryReadArgText(kData, "text", text));
  EXPECT_EQ(text, "a \"b\"");
}

// The result text is inserted verbatim, without escaping, so the caller must pass valid JSON. The
// spacing after colons and commas is fixed.
TEST(BridgeArgs, EnvelopeHasTheExactSpacingAndTakesTheResultVerbatim) {
  EXPECT_EQ(FormatReplyEnvelope("1b4e28ba-2fa1-41d2-883f-0016d3cca427", true, "\"2022.7\""),
            R"({"uuid": "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "success": true, "result": "2022.7"})");
  EXPECT_EQ(FormatReplyEnvelope("u", false, "[\"a\",\"b\"]"),
            R"({"uuid": "u", "success": false, "result": ["a","b"]})");
}

// Equality with json::parse covers the duplicate "dup" key, escapes, nesting, a bare string and
// the largest unsigned 64-bit integer, as well as each non-object top level. The second list is
// refused as a whole, as is an invalid escape.
TEST(BridgeArgs, MessagesParseLikeTheLibraryParser) {
  for (const char* text : {
           R"({"id": 30003, "uuid": "u", "data": {"filePath": "a\u00e9\n.txt", "contents": "x", "n": [1, -2, 3.5, true,
               null, {"k": [[], {}]}, "s"], "dup": 1, "dup": 2}})",
           R"("vlr-webbrowser-clicked")",
           "[]",
           "18446744073709551615",
           " null ",
       }) {
    EXPECT_EQ(ParseBridgeMessageJson(text), json::parse(text)) << text;
  }
  for (const char* text : {"", "not json", "{", R"({"a": 1} x)", R"({"a": })", "[1,]", "\"\\x\""}) {
    EXPECT_TRUE(ParseBridgeMessageJson(text).is_discarded()) << text;
  }
}

// The top-level uuid keeps each lone surrogate as its own three bytes, so a reply can echo it
// back. Everywhere else, including keys and a nested uuid, a lone surrogate becomes U+FFFD.
TEST(BridgeArgs, LoneSurrogateEscapesAreReadAsReplacementsButKeptInTheUuid) {
  constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD
  struct TCase {
    const char* Text;
    json Expected;
  };
  const std::vector<TCase> cases = {
      {R"({"uuid": "\ud83d", "data": {"x": "\ud83d"}})", json{{"uuid", "\xED\xA0\xBD"}, {"data", {{"x", kR}}}}},
      // A pair is one character; low before high is no pair; a real U+FFFD keeps its place.
      {R"({"data": ["a\uDC00b", "\ud83d\ude00", "\uFFFD\u00e9"], "uuid": "\ude00\uFFFD\ud83d\n\ud800"})",
       json{{"data", {std::string("a") + kR + "b", "\xF0\x9F\x98\x80", std::string(kR) + "\xC3\xA9"}},
            {"uuid", "\xED\xB8\x80\xEF\xBF\xBD\xED\xA0\xBD\n\xED\xA0\x80"}}},
      // Keys count as strings, in the order they are written; only the top-level uuid keeps them.
      {R"({"k\ud83d": "\u00e9", "x": {"uuid": "caf\u00e9\udfff"}, "uuid": "u\udbff"})",
       json{{std::string("k") + kR, "\xC3\xA9"},
            {"x", {{"uuid", std::string("caf\xC3\xA9") + kR}}},
            {"uuid", "u\xED\xAF\xBF"}}},
      {R"(["\ud83d"])", json::array({kR})},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseBridgeMessageJson(c.Text), c.Expected) << c.Text;
  // Text that is broken elsewhere stays refused.
  EXPECT_TRUE(ParseBridgeMessageJson(R"(["\ud83d", ])").is_discarded());
}

// Strings of at least kTextSliceMinSize bytes inside data stay slices of the message, as
// IsTextSlice reports. TextSliceText returns a view of the slice and uses the storage argument
// only when escapes must be decoded. ReadArgText and TryReadArgText read slices like ordinary
// strings.
TEST(BridgeArgs, LargeStringsAreReadWhereTheyLieInTheMessage) {
  const std::string big(kTextSliceMinSize, 'x');
  constexpr const char* kR = "\xEF\xBF\xBD";  // U+FFFD
  struct TCase {
    std::string Literal;  // the JSON literal of "contents", quotes included
    std::string Expected;
  };
  // The cases are a plain large string, one ending in escapes and a trailing lone surrogate that
  // becomes U+FFFD, and one wrapped in raw multibyte UTF-8 including a literal U+FFFD.
  const std::vector<TCase> cases = {
      {"\"" + big + "\"", big},
      {"\"" + big + R"(\n\"\\\/\t\u00e9\ud83d\ude00\ud83d")", big + "\n\"\\/\t\xC3\xA9\xF0\x9F\x98\x80" + kR},
      {"\"\xC3\xA9" + big + "\xEF\xBF\xBD\"", "\xC3\xA9" + big + kR},
  };
  for (const TCase& c : cases) {
    const std::string text = R"({"id": 30003, "uuid": "u", "data": {"filePath": "a.txt", "contents": )" + c.Literal +
                             R"(, "list": [)" + c.Literal + "]}}";
    const json message = ParseBridgeMessageJson(text);
    // The failure message shows only the last 40 bytes of the literal, since the whole literal is
    // kTextSliceMinSize bytes or more.
    ASSERT_TRUE(message.is_object()) << c.Literal.substr(c.Literal.size() - 40);
    const json& data = message["data"];
    EXPECT_TRUE(IsTextSlice(data["contents"]));
    EXPECT_EQ(ReadArgText(data, "contents", ""), c.Expected);
    EXPECT_EQ(ReadArgText(data, "filePath", ""), "a.txt");
    std::string text2;
    EXPECT_TRUE(TryReadArgText(data, "contents", text2));
    EXPECT_EQ(text2, c.Expected);
    EXPECT_EQ(data["list"].size(), 1u);
    std::string storage;
    EXPECT_EQ(TextSliceText(data["list"][0], storage), c.Expected);
    // Without escapes the text is not copied at all.
    if (c.Literal.find('\\') == std::string::npos) {
      // The view starts one byte past the opening quote inside text itself, so the slice borrows
      // the message and cannot outlive it.
      EXPECT_EQ(TextSliceText(data["contents"], storage).data(), text.data() + text.find(c.Literal) + 1);
    }
  }
  // Keys, the message's own members and short strings stay ordinary strings.
  const json top = ParseBridgeMessageJson(R"({"uuid": ")" + big + R"(", "data": {")" + big + R"(": "short"}})");
  EXPECT_EQ(top["uuid"], big);
  EXPECT_EQ(top["data"][big], "short");
  // A large string that is not a valid one leaves the whole message unread.
  for (const std::string& literal : {big + "\x01", big + "\\x", big + "\xC3", big + "\\u12", big + "\xED\xA0\xBD"}) {
    EXPECT_TRUE(ParseBridgeMessageJson(R"({"data": {"contents": ")" + literal + "\"}}").is_discarded());
  }
}

}  // namespace
}  // namespace velarin
