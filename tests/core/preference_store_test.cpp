#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "core/build_config.h"
#include "core/files.h"
#include "core/preference_store.h"
#include "core/preference_watch.h"
#include "support/log_capture.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"

namespace quorvel {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  testing::TempFolder config;
  testing::ScopedEnv env{"XDG_CONFIG_HOME", config.path().c_str()};

  std::string domainFile(const std::string& name) {
    return config / (std::string(build::appIdentifier) + "/" + name + ".json");
  }
};

TEST_F(PreferenceStoreTest, ReadsByTypeAndTreatsWrongTypesAsAbsent) {
  auto store = PreferenceStore::standard();
  store->set("s", "text");
  store->set("list", nlohmann::json::array({"a", "b"}));
  store->set("mixed", nlohmann::json::array({"a", 1}));
  store->set("flag", true);
  store->set("flagText", "true");

  EXPECT_EQ(store->string("s"), "text");
  EXPECT_FALSE(store->string("list"));
  EXPECT_EQ(store->stringList("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(store->stringList("mixed"));
  EXPECT_TRUE(store->list("mixed"));
  EXPECT_FALSE(store->list("s"));
  EXPECT_TRUE(store->boolean("flag"));
  EXPECT_FALSE(store->boolean("absent"));
  EXPECT_TRUE(store->object("flagText")->is_string());
}

TEST_F(PreferenceStoreTest, WritesThroughAndHandlesOfOneDomainShareValues) {
  auto a = PreferenceStore::suite("x.suite");
  auto b = PreferenceStore::suite("x.suite");
  a->set("k", 3);
  EXPECT_EQ(b->object("k"), 3);
  EXPECT_EQ(nlohmann::json::parse(files::read(domainFile("x.suite")).bytes), (nlohmann::json{{"k", 3}}));
  EXPECT_NE(PreferenceStore::standard().get(), a.get());
}

TEST_F(PreferenceStoreTest, SuitesThatCannotBeOpened) {
  for (const std::string& name : {std::string(""), std::string(build::appIdentifier), std::string("a/b"),
                                  std::string(".."), std::string("NSGlobalDomain")})
    EXPECT_EQ(PreferenceStore::suite(name), nullptr) << name;
}

TEST_F(PreferenceStoreTest, UnreadableFileIsNeverOverwritten) {
  const std::string file = domainFile("broken");
  ASSERT_FALSE(files::writeAtomically(file, "{not json"));
  auto store = PreferenceStore::suite("broken");
  EXPECT_TRUE(store->damaged());
  store->set("k", "v");
  EXPECT_EQ(store->string("k"), "v");  // kept for this run
  EXPECT_EQ(files::read(file).bytes, "{not json");

  ASSERT_FALSE(files::writeAtomically(domainFile("array"), "[1,2]"));
  EXPECT_TRUE(PreferenceStore::suite("array")->damaged());
}

TEST_F(PreferenceStoreTest, FileOverTheLimitIsRefusedUnreadLoggedAndNeverRewritten) {
  const std::string file = domainFile("large");
  const std::string large = R"({"k":"v"})" + std::string(files::maximumStoreBytes, ' ');
  ASSERT_FALSE(files::writeAtomically(file, large));
  testing::LogCapture log;
  auto store = PreferenceStore::suite("large");
  EXPECT_TRUE(store->damaged());
  EXPECT_FALSE(store->string("k"));
  EXPECT_TRUE(log.logged({"preferences", file, "larger than 1 MiB"}));
  store->set("k", "w");
  EXPECT_EQ(files::read(file).bytes, large);
}

TEST_F(PreferenceStoreTest, DeeplyNestedFileIsDamagedNotACrash) {
  // Copying a value this deep used to overflow the stack.
  const std::size_t depth = 200'000;
  const std::string file = domainFile("deep");
  const std::string deep = "{\"native.showWebSearch\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
  ASSERT_FALSE(files::writeAtomically(file, deep));
  auto store = PreferenceStore::suite("deep");
  EXPECT_TRUE(store->damaged());
  EXPECT_FALSE(store->object("native.showWebSearch"));
  EXPECT_EQ(files::read(file).bytes, deep);
}

TEST_F(PreferenceStoreTest, FifoAtThePathIsDamagedWithoutBlocking) {
  const std::string file = domainFile("fifo");
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  auto store = PreferenceStore::suite("fifo");
  EXPECT_TRUE(store->damaged());
}

TEST_F(PreferenceStoreTest, LoadingRemovesTemporariesLeftByAnInterruptedSave) {
  const std::string file = domainFile("interrupted");
  ASSERT_FALSE(files::writeAtomically(file, R"({"k":1})"));
  const std::string left = file + ".Ab12Cd";
  std::ofstream(left) << R"({"k":2,"half":)";
  std::filesystem::last_write_time(left, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  auto store = PreferenceStore::suite("interrupted");
  EXPECT_EQ(store->object("k"), 1);
  EXPECT_FALSE(std::filesystem::exists(left));
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefusedAndTheStoreStaysWritable) {
  auto store = PreferenceStore::suite("utf8");
  store->set("kept", "old");
  store->set("kept", "\xff\xfe");
  store->set("fresh", nlohmann::json::array({"ok", "bad \xc3"}));
  EXPECT_EQ(store->string("kept"), "old");
  EXPECT_FALSE(store->object("fresh"));
  store->set("later", 1);
  EXPECT_EQ(nlohmann::json::parse(files::read(domainFile("utf8")).bytes), (nlohmann::json{{"kept", "old"}, {"later", 1}}));
}

TEST_F(PreferenceStoreTest, ObserversHearOfChangesOnTheLoopOnly) {
  ManualScheduler loop;
  auto store = PreferenceStore::suite("observed");
  store->set("mode", "light");
  std::vector<std::string> heard;
  auto mode = store->observe("mode", loop, [&] { heard.push_back("mode " + *store->string("mode")); });
  auto other = store->observe("other", loop, [&] { heard.push_back("other"); });

  store->set("mode", "dark");
  EXPECT_TRUE(heard.empty()) << "observers run on the loop, not inside set";
  loop.runPosted();
  EXPECT_EQ(heard, std::vector<std::string>{"mode dark"});

  heard.clear();
  store->set("mode", "dark");                                      // equal value
  store->set("mode", "\xff");                                      // refused: not UTF-8
  PreferenceStore::suite("observed")->set("other", nlohmann::json::array({1}));  // another handle, first value
  loop.runPosted();
  EXPECT_EQ(heard, std::vector<std::string>{"other"});
}

TEST_F(PreferenceStoreTest, StoppedObserversAreNotCalledEvenWhenAlreadyQueued) {
  ManualScheduler loop;
  auto store = PreferenceStore::suite("stopped");
  int released = 0, stopped = 0, kept = 0;
  auto observation = store->observe("k", loop, [&] { ++stopped; });
  { auto dropped = store->observe("k", loop, [&] { ++released; }); }
  auto staying = store->observe("k", loop, [&] { ++kept; });
  store->set("k", 1);
  observation.stop();
  loop.runPosted();
  EXPECT_EQ(std::tuple(released, stopped, kept), std::tuple(0, 0, 1));
}

TEST_F(PreferenceStoreTest, ObserverMayStopItselfWhileBeingNotified) {
  ManualScheduler loop;
  auto store = PreferenceStore::suite("self");
  int first = 0, second = 0;
  PreferenceObservation once;
  once = store->observe("k", loop, [&] {
    ++first;
    once = {};  // destroys the running observer's registration
  });
  auto always = store->observe("k", loop, [&] { ++second; });
  store->set("k", 1);
  loop.runPosted();
  store->set("k", 2);
  loop.runPosted();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(PreferenceStoreTest, ReloadTakesAFileChangedOutsideAndTellsOnlyWhatChanged) {
  ManualScheduler loop;
  auto store = PreferenceStore::suite("edited");
  store->set("same", 1);
  store->set("changed", "rose");
  store->set("removed", true);
  std::vector<std::string> heard;
  std::vector<PreferenceObservation> observations;
  for (const char* key : {"same", "changed", "removed", "added"})
    observations.push_back(store->observe(key, loop, [&heard, key] { heard.emplace_back(key); }));

  // Half-written or garbled text changes nothing: the values stay until the file reads again.
  for (const char* unreadable : {"{\"same\": 1, \"chan", "[1]"}) {
    ASSERT_FALSE(files::writeAtomically(domainFile("edited"), unreadable));
    store->reload();
  }
  loop.runPosted();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(store->string("changed"), "rose");

  ASSERT_FALSE(files::writeAtomically(domainFile("edited"), R"({"same": 1, "changed": "violet", "added": []})"));
  store->reload();
  loop.runPosted();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"added", "changed", "removed"}));
  EXPECT_EQ(store->string("changed"), "violet");
  EXPECT_FALSE(store->object("removed"));
}

TEST_F(PreferenceStoreTest, ADamagedDomainBecomesWritableOnceItsFileReadsAgain) {
  ASSERT_FALSE(files::writeAtomically(domainFile("mended"), "{not json"));
  auto store = PreferenceStore::suite("mended");
  ASSERT_TRUE(store->damaged());
  ASSERT_FALSE(files::writeAtomically(domainFile("mended"), R"({"k": "fixed"})"));
  store->reload();
  EXPECT_FALSE(store->damaged());
  store->set("other", 2);
  EXPECT_EQ(nlohmann::json::parse(files::read(domainFile("mended")).bytes),
            nlohmann::json({{"k", "fixed"}, {"other", 2}}));
}

TEST_F(PreferenceStoreTest, AWatchIsToldOncePerTurnForAnyOfItsKeysInAnyDomain) {
  ManualScheduler loop;
  auto workspace = PreferenceStore::suite("watched.workspace");
  auto web = PreferenceStore::suite("watched.web");
  int told = 0;
  PreferenceWatch watch(loop, [&] { ++told; });
  watch.watch(*workspace, {"mode", "palette"});
  watch.watch(*web, {"engine"});

  workspace->set("mode", "dark");
  workspace->set("palette", "rose");
  web->set("engine", "DuckDuckGo");
  loop.runPosted();
  EXPECT_EQ(told, 1);

  workspace->set("snippets", nlohmann::json::array());  // not watched
  workspace->set("mode", "dark");                        // unchanged
  loop.runPosted();
  EXPECT_EQ(told, 1);

  web->set("engine", "Google");
  watch.touch();  // another source in the same turn
  loop.runPosted();
  EXPECT_EQ(told, 2);
}

}  // namespace quorvel
