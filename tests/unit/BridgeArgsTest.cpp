#include "core/bridge/BridgeMessageJson.h"
#include "core/bridge/BrowserExternalModule.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

using nlohmann::json;

const json kData = json::parse(R"({"text": "a \"b\"", "half": 1.5, "id": 10002, "negative": -3, "yes": true,
                                    "no": false, "none": null, "empty": "", "object": {"x": 1}, "array": [1]})");

TEST(BridgeArgs, ReadArgTextGivesScalarsAsTextAndDefaultsForMissingOrNull) {
  const struct {
    const char* Key;
    std::string Expected;
  } cases[] = {
      {"text", "a \"b\""}, {"half", "1.5"},  {"id", "10002"},    {"negative", "-3"}, {"yes", "true"},
      {"no", "false"},     {"none", "dflt"}, {"missing", "dflt"}, {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadArgText(kData, c.Key, "dflt"), c.Expected) << c.Key;
}

TEST(BridgeArgs, ReadArgTextRaisesForObjectsAndArrays) {
  EXPECT_THROW(ReadArgText(kData, "object", ""), EBridgeError);
  EXPECT_THROW(ReadArgText(kData, "array", ""), EBridgeError);
}

TEST(BridgeArgs, ReadArgFlagTakesOnlyJsonBooleans) {
  EXPECT_TRUE(ReadArgFlag(kData, "yes", false));
  EXPECT_FALSE(ReadArgFlag(kData, "no", true));
  for (const char* key : {"none", "missing", "text", "half", "object"}) {
    EXPECT_TRUE(ReadArgFlag(kData, key, true)) << key;
    EXPECT_FALSE(ReadArgFlag(kData, key, false)) << key;
  }
}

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

TEST(BridgeArgs, EnvelopeHasTheExactSpacingAndTakesTheResultVerbatim) {
  EXPECT_EQ(FormatReplyEnvelope("1b4e28ba-2fa1-41d2-883f-0016d3cca427", true, "\"2022.7\""),
            R"({"uuid": "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "success": true, "result": "2022.7"})");
  EXPECT_EQ(FormatReplyEnvelope("u", false, "[\"a\",\"b\"]"),
            R"({"uuid": "u", "success": false, "result": ["a","b"]})");
}

TEST(BridgeArgs, MessagesParseLikeTheLibraryParser) {
  for (const char* text : {
           R"({"id": 30003, "uuid": "u", "data": {"filePath": "a\u00e9\n.txt", "contents": "x", "n": [1, -2, 3.5, true,
               null, {"k": [[], {}]}, "s"], "dup": 1, "dup": 2}})",
           R"("vlr-webbrowser-clicked")", "[]", "18446744073709551615", " null ",
       }) {
    EXPECT_EQ(ParseBridgeMessageJson(text), json::parse(text)) << text;
  }
  for (const char* text : {"", "not json", "{", R"({"a": 1} x)", R"({"a": })", "[1,]", "\"\\x\""}) {
    EXPECT_TRUE(ParseBridgeMessageJson(text).is_discarded()) << text;
  }
}

}  // namespace
}  // namespace velarin
