#include "clipboard/clipboard_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <filesystem>
#include <fstream>

#include "clipboard/clipboard_history_file.h"
#include "clipboard_history_fixture.h"
#include "png_maker.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ClipboardHistory, NewestFirstAndACopyAgainMovesUpKeepingItsIdentity) {
  HistoryFixture fixture;
  auto history = fixture.make();
  int changes = 0;
  history.changed = [&] { ++changes; };
  EXPECT_TRUE(history.record(HistoryFixture::text("alpha")));
  EXPECT_TRUE(history.record(HistoryFixture::text("beta")));
  const auto alphaID = history.entries()[1].id;
  fixture.now = 5'000;
  EXPECT_TRUE(history.record(HistoryFixture::text("alpha")));
  // Quorvel's own copy, then the watch seeing that same copy: one entry.
  EXPECT_TRUE(history.recordText("gamma"));
  EXPECT_TRUE(history.record(HistoryFixture::text("gamma")));

  EXPECT_THAT(HistoryFixture::shown(history), ElementsAre("gamma", "alpha", "beta"));
  EXPECT_EQ(history.entries()[1].id, alphaID);
  EXPECT_EQ(history.entries()[1].copiedAt, 5'000);
  EXPECT_EQ(changes, 5);
}

TEST(ClipboardHistory, RecordsNothingPrivatePausedEmptyOrTooLong) {
  struct Case {
    const char* what;
    ClipboardOffer offer;
    bool recorded;
  };
  const std::string longest(maximumClipboardEntryCharacters, 'x');
  const std::vector<Case> cases = {
      {"secret hint", {{"UTF8_STRING", "x-kde-passwordManagerHint"}, "secret", "hunter2", {}}, false},
      {"other hint", {{"UTF8_STRING", "x-kde-passwordManagerHint"}, "public", "shown", {}}, true},
      {"concealed type", {{"UTF8_STRING", "application/x-nspasteboard-concealed-type"}, {}, "pin 1234", {}}, false},
      {"empty text", HistoryFixture::text(""), false},
      {"longest text", HistoryFixture::text(longest), true},
      {"one character more", HistoryFixture::text(longest + "x"), false},
      {"invalid UTF-8", HistoryFixture::text("\xff\xfe"), false},
      {"no contents", {{"text/uri-list"}, {}, {}, {}}, false},
      {"not a PNG", {{"image/png"}, {}, {}, std::string("GIF89a")}, false},
  };
  for (const auto& c : cases) {
    HistoryFixture fixture;
    auto history = fixture.make();
    EXPECT_EQ(history.record(c.offer), c.recorded) << c.what;
    EXPECT_EQ(history.entries().size(), c.recorded ? 1u : 0u) << c.what;
  }

  HistoryFixture fixture;
  auto history = fixture.make({.paused = true});
  EXPECT_FALSE(history.record(HistoryFixture::text("while paused")));
  EXPECT_FALSE(history.recordText("own copy while paused"));
  EXPECT_TRUE(history.entries().empty());
}

TEST(ClipboardHistory, PinnedEntriesStayOnTopAndOutOfPruning) {
  HistoryFixture fixture;
  auto history = fixture.make({.limit = 3});
  for (const char* text : {"one", "two", "three"}) history.record(HistoryFixture::text(text));
  ASSERT_TRUE(history.setPinned(history.entries()[2].id, true));  // "one", the oldest
  for (const char* text : {"four", "five"}) history.record(HistoryFixture::text(text));
  EXPECT_THAT(HistoryFixture::shown(history), ElementsAre("*one", "five", "four"));

  // Copied again, a pinned entry stays pinned; an unpinned one goes below the pins.
  history.record(HistoryFixture::text("one"));
  history.record(HistoryFixture::text("four"));
  EXPECT_THAT(HistoryFixture::shown(history), ElementsAre("*one", "four", "five"));

  history.clear();
  EXPECT_THAT(HistoryFixture::shown(history), ElementsAre("*one"));
  EXPECT_TRUE(history.remove(history.entries()[0].id));
  EXPECT_FALSE(history.remove("gone"));
  EXPECT_FALSE(history.setPinned("gone", true));
  EXPECT_FALSE(history.touch("gone"));
  EXPECT_TRUE(history.entries().empty());
}

TEST(ClipboardHistory, KeepsTwentyImagesAndTheirBytesAsGiven) {
  HistoryFixture fixture;
  auto history = fixture.make();
  history.record(HistoryFixture::text("a text among images"));
  std::vector<std::string> pngs;
  for (std::uint32_t side = 1; side <= 21; ++side) {
    pngs.push_back(makePNG({.width = side, .height = 1}));
    EXPECT_TRUE(history.record({{"image/png"}, {}, {}, pngs.back()}));
  }
  ASSERT_EQ(history.entries().size(), 21u);  // the text and the 20 newest images
  EXPECT_EQ(history.entries()[0].content, pngs.back());
  EXPECT_EQ(history.entries()[19].content, pngs[1]);
  EXPECT_EQ(history.entries()[20].content, "a text among images");
}

TEST(ClipboardHistory, StaysWithinItsMemoryBudgetWithTheLargestTexts) {
  HistoryFixture fixture;
  auto history = fixture.make();
  // Four bytes a character, the most a character within the limit can take in one code point.
  std::string largest;
  for (std::size_t i = 0; i < maximumClipboardEntryCharacters; ++i) largest += "\xF0\x9F\x98\x80";
  for (int i = 0; i < 40; ++i) {
    history.record(HistoryFixture::text(std::to_string(i) + largest.substr(std::to_string(i).size() * 4)));
  }
  std::size_t bytes = 0;
  for (const auto& entry : history.entries()) bytes += entry.bytes();
  EXPECT_LE(bytes, ClipboardHistory::maximumBytes);
  EXPECT_GE(history.entries().size(), 20u);
  EXPECT_EQ(history.entries()[0].content.substr(0, 2), "39");
}

TEST(ClipboardHistory, SavesABurstOnceAndLoadsItAgain) {
  HistoryFixture fixture;
  {
    auto history = fixture.make();
    fixture.loaded(history);
    history.record(HistoryFixture::text("first"));
    history.record(HistoryFixture::text("Ça va"));
    history.setPinned(history.entries()[1].id, true);
    history.record({{"image/png"}, {}, {}, makePNG({.width = 3, .height = 2})});
    EXPECT_FALSE(std::filesystem::exists(fixture.file));
    fixture.scheduler.advance(ClipboardHistory::saveDelay);
    fixture.saved(history);
    ASSERT_TRUE(std::filesystem::exists(fixture.file));
    struct stat status {};
    ASSERT_EQ(::stat(fixture.file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Still waiting for its save when the history goes (quitting): written then.
    history.record(HistoryFixture::text("last"));
  }
  auto again = fixture.make();
  fixture.loaded(again);
  EXPECT_THAT(HistoryFixture::shown(again), ElementsAre("*first", "last", "[image]", "Ça va"));
  EXPECT_EQ(again.entries()[3].key, "ca va");
  EXPECT_TRUE(again.notice().empty());
}

// The file is read off the main loop: what happens before it is in joins it, and no save before then
// writes the history without the file's entries.
TEST(ClipboardHistory, ChangesBeforeTheLoadHasFinishedWaitForIt) {
  HistoryFixture fixture;
  {
    auto history = fixture.make();
    for (const char* text : {"old one", "old two", "old three"}) history.record(HistoryFixture::text(text));
    history.setPinned(history.entries()[2].id, true);  // "old one"
  }
  struct Case {
    const char* what;
    std::function<void(ClipboardHistory&)> meanwhile;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"a copy", [](ClipboardHistory& h) { h.record(HistoryFixture::text("new")); },
       {"*old one", "new", "old three", "old two"}},
      {"a copy of a kept text", [](ClipboardHistory& h) { h.record(HistoryFixture::text("old two")); },
       {"*old one", "old two", "old three"}},
      {"a clear", [](ClipboardHistory& h) { h.clear(); }, {"*old one"}},
      {"nothing", [](ClipboardHistory&) {}, {"*old one", "old three", "old two"}},
  };
  const std::string kept = fileText(fixture.file);
  for (const auto& c : cases) {
    std::ofstream(fixture.file) << kept;
    // Quitting at once: the flush waits for the load and then writes the whole history.
    {
      auto history = fixture.make();
      c.meanwhile(history);
    }
    auto quit = fixture.make();
    EXPECT_THAT(HistoryFixture::shown(fixture.loaded(quit)), ::testing::ElementsAreArray(c.after)) << c.what;

    // Running on: the save waits for the load, and the page hears of the loaded entries.
    std::ofstream(fixture.file) << kept;
    auto history = fixture.make();
    std::uint64_t revision = history.revision();
    int changes = 0;
    history.changed = [&] { ++changes; };
    c.meanwhile(history);
    fixture.scheduler.advance(ClipboardHistory::saveDelay * 2);
    fixture.loaded(history);
    EXPECT_FALSE(history.loading());
    EXPECT_GT(history.revision(), revision) << c.what;
    EXPECT_GE(changes, 1) << c.what;
    fixture.scheduler.advance(ClipboardHistory::saveDelay);
    fixture.saved(history);
    EXPECT_THAT(HistoryFixture::shown(history), ::testing::ElementsAreArray(c.after)) << c.what;
    auto reread = fixture.make();
    EXPECT_THAT(HistoryFixture::shown(fixture.loaded(reread)), ::testing::ElementsAreArray(c.after)) << c.what;
  }
}

// Copies that come while a save is written are saved after it, so the file ends with the latest history.
TEST(ClipboardHistory, ChangesDuringASaveAreSavedAfterIt) {
  HistoryFixture fixture;
  auto history = fixture.make();
  fixture.loaded(history);
  history.record(HistoryFixture::text("first"));
  fixture.scheduler.advance(ClipboardHistory::saveDelay);
  EXPECT_TRUE(history.saving());
  history.record(HistoryFixture::text("second"));
  fixture.scheduler.advance(ClipboardHistory::saveDelay);
  EXPECT_FALSE(fixture.saved(history).saving());
  auto reread = fixture.make();
  EXPECT_THAT(HistoryFixture::shown(fixture.loaded(reread)), ElementsAre("second", "first"));
}

TEST(ClipboardHistory, ForThisSessionOnlyNothingIsKeptOnDisk) {
  HistoryFixture fixture;
  auto history = fixture.make();
  fixture.loaded(history);
  // Enough for the save, written off the main loop, to be still under way: it must not bring the file back.
  for (int i = 0; i < 300; ++i) history.record(HistoryFixture::text(std::to_string(i) + std::string(3'000, 'x')));
  history.record(HistoryFixture::text("kept"));
  fixture.scheduler.advance(ClipboardHistory::saveDelay);
  history.setSettings({.sessionOnly = true});
  EXPECT_FALSE(std::filesystem::exists(fixture.file));
  history.record(HistoryFixture::text("in memory only"));
  fixture.scheduler.advance(ClipboardHistory::saveDelay);
  fixture.saved(history);
  EXPECT_FALSE(std::filesystem::exists(fixture.file));
  auto newest = HistoryFixture::shown(history);
  newest.resize(2);
  EXPECT_THAT(newest, ElementsAre("in memory only", "kept"));
}

TEST(ClipboardHistory, ADamagedFileIsKeptAsideAndReported) {
  HistoryFixture fixture;
  for (const char* damaged : {"{\"entries\": [", "{\"entries\": [{\"id\": \"1\", \"kind\": \"text\"}]}"}) {
    std::ofstream(fixture.file) << damaged;
    auto history = fixture.make();
    EXPECT_TRUE(fixture.loaded(history).entries().empty());
    EXPECT_THAT(history.notice(), ::testing::HasSubstr("could not be read"));
    history.record(HistoryFixture::text("after the damage"));
    history.flush();
    auto again = fixture.make();
    EXPECT_THAT(HistoryFixture::shown(fixture.loaded(again)), ElementsAre("after the damage"));
  }
  EXPECT_EQ(fileText(fixture.file + ".damaged"), "{\"entries\": [");
  EXPECT_EQ(fileText(fixture.file + ".damaged-2"), "{\"entries\": [{\"id\": \"1\", \"kind\": \"text\"}]}");
}

TEST(ClipboardHistory, ALowerLimitDropsTheOldestUnpinned) {
  HistoryFixture fixture;
  auto history = fixture.make();
  for (const char* text : {"a", "b", "c", "d"}) history.record(HistoryFixture::text(text));
  history.setPinned(history.entries()[3].id, true);
  history.setSettings({.limit = 2});
  EXPECT_THAT(HistoryFixture::shown(history), ElementsAre("*a", "d"));
}

}  // namespace
}  // namespace quorvel::testing
