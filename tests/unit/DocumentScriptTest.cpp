#include "core/pagehost/DocumentScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velarin {
namespace {

const std::string kDragOver = R"(window.addEventListener("dragover", function(e){e.preventDefault();},false);)";
const std::string kDrop = R"(window.addEventListener("drop", function(e){e.preventDefault();}, false);)";
const std::string kClick =
    R"(window.addEventListener("click", function () {window.chrome.webview.postMessage("vlr-webbrowser-clicked");});)";
const std::string kBridge = "window.vlr = {};\r\n// bridge";
const std::string kAuthor = "  console.log('author');\n";

TEST(DocumentScript, JoinsItsPiecesWithCarriageReturnsForEachFlagCombination) {
  struct TCase {
    bool WithExternal;
    bool IsRuntime;
    std::string WebviewJavascript;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {true, true, kAuthor, "\r" + kBridge + "\r" + kDragOver + "\r" + kDrop + "\r" + kAuthor},
      {false, true, kAuthor, "\r" + kDragOver + "\r" + kDrop + "\r" + kAuthor},
      // A preview reports clicks and leaves the author's script out.
      {true, false, kAuthor, "\r" + kBridge + "\r" + kDragOver + "\r" + kDrop + "\r" + kClick},
      {false, false, "", "\r" + kDragOver + "\r" + kDrop + "\r" + kClick},
      // Blank means spaces and control characters only; anything else is kept untrimmed.
      {true, true, "", "\r" + kBridge + "\r" + kDragOver + "\r" + kDrop},
      {true, true, " \r\n\t \x01\x1f ", "\r" + kBridge + "\r" + kDragOver + "\r" + kDrop},
      {false, true, "\n;\n", "\r" + kDragOver + "\r" + kDrop + "\r\n;\n"},
      {false, true, "\xC2\xA0", "\r" + kDragOver + "\r" + kDrop + "\r\xC2\xA0"},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(BuildDocumentScript(test.WithExternal, test.IsRuntime, kBridge, test.WebviewJavascript), test.Expected)
        << "external " << test.WithExternal << ", runtime " << test.IsRuntime << ", script '" << test.WebviewJavascript
        << "'";
  }
}

TEST(DocumentScript, DecodesTheAuthorsEntryCharacterByCharacter) {
  struct TCase {
    std::string Bytes;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"let a = 'caf\xC3\xA9';", "let a = 'caf\xC3\xA9';"},
      // Latin-1 and cut sequences: each bad byte is one U+FFFD, the code around it stays.
      {"// caf\xE9\nrun();", "// caf\xEF\xBF\xBD\nrun();"},
      {"x\xE2\x82;y", "x\xEF\xBF\xBD\xEF\xBF\xBD;y"},
      // A NUL byte is a character like any other, not the end of the script.
      {std::string("// a\0b\nrun();", 13),
       "// a\xEF\xBF\xBD"
       "b\nrun();"},
      {std::string("\0\0", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const TCase& test : cases) EXPECT_EQ(DecodeWebviewJavascript(test.Bytes), test.Expected) << test.Expected;
}

}  // namespace
}  // namespace velarin
