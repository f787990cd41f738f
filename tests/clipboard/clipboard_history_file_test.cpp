#include "clipboard/clipboard_history_file.h"

#include <gtest/gtest.h>

#include "png_maker.h"

namespace quorvel::testing {
namespace {

TEST(ClipboardHistoryFile, RoundTripsTextsAndImages) {
  auto text = textEntry("A", "Grüße\r\nzwei Zeilen", 12);
  auto image = imageEntry("B", makePNG({.width = 2, .height = 2, .noise = true}), 34);
  ASSERT_TRUE(text && image);
  image->pinned = true;
  const std::vector<ClipboardEntry> entries = {*image, *text};
  EXPECT_EQ(decodeClipboardHistory(encodeClipboardHistory(entries)), entries);
  EXPECT_EQ(decodeClipboardHistory(R"({"entries": []})"), std::vector<ClipboardEntry>{});
}

TEST(ClipboardHistoryFile, RefusesADocumentWithAnyBrokenEntry) {
  const auto png = [] {
    std::string encoded = encodeClipboardHistory({*imageEntry("P", makePNG({}), 1)});
    auto at = encoded.find("\"png\":\"") + 7;
    return encoded.substr(at, encoded.find('"', at) - at);
  }();
  const std::string good = R"({"id": "1", "kind": "text", "text": "t", "pinned": false, "copiedAt": 1})";
  for (const std::string& broken : {
           std::string(R"([])"),
           std::string(R"({"entries": {}})"),
           "{\"entries\": [" + good + "," + good + "]}",  // one id twice
           std::string(R"({"entries": [{"id": "", "kind": "text", "text": "t", "pinned": false, "copiedAt": 1}]})"),
           std::string(R"({"entries": [{"id": "1", "kind": "file", "text": "t", "pinned": false, "copiedAt": 1}]})"),
           std::string(R"({"entries": [{"id": "1", "kind": "text", "text": "", "pinned": false, "copiedAt": 1}]})"),
           std::string(R"({"entries": [{"id": "1", "kind": "text", "text": "t", "pinned": 1, "copiedAt": 1}]})"),
           std::string(R"({"entries": [{"id": "1", "kind": "text", "text": "t", "pinned": false, "copiedAt": 1.5}]})"),
           "{\"entries\": [{\"id\": \"1\", \"kind\": \"image\", \"png\": \"" + png +
               "!\", \"pinned\": false, \"copiedAt\": 1}]}",  // not Base64 throughout
           std::string(R"({"entries": [{"id": "1", "kind": "image", "png": "R0lGODlh", "pinned": false, "copiedAt": 1}]})"),
       }) {
    EXPECT_FALSE(decodeClipboardHistory(broken)) << broken;
  }
  EXPECT_TRUE(decodeClipboardHistory("{\"entries\": [{\"id\": \"1\", \"kind\": \"image\", \"png\": \"" + png +
                                     "\", \"pinned\": false, \"copiedAt\": 1}]}"));
}

}  // namespace
}  // namespace quorvel::testing
