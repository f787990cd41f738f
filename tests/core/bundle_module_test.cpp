#include "core/bundle_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

constexpr const char* sampleEntry = "quorvel_sample_entry";

TEST(BundleModule, AMissingOrBrokenModuleIsALogLineNotACrash) {
  testing::TempFolder folder;
  const std::string notAModule = (folder.path() / "broken.so").string();
  std::ofstream(notAModule) << "not a module";
  struct Case {
    std::string path;
    const char* entry;
  };
  for (const Case& broken : {Case{(folder.path() / "absent.so").string(), sampleEntry}, Case{notAModule, sampleEntry},
                             Case{QUORVEL_SAMPLE_MODULE, "no_such_entry"}}) {
    testing::LogCapture log;
    EXPECT_EQ(loadModuleEntry(broken.path, broken.entry), nullptr) << broken.path;
    EXPECT_TRUE(log.logged({"cannot load", broken.path})) << broken.path;
  }
}

// The sample module lies in the lib folder beside this test's own folder, as the program's modules do.
TEST(BundleModule, ThreadsAskingAtOnceShareOneLoadOfTheBundlesModule) {
  static constinit BundleModule<int> module("quorvel-sample-module.so", sampleEntry);
  module.preload();
  std::vector<int*> seen(4);
  std::vector<std::thread> threads;
  for (auto& loaded : seen) threads.emplace_back([&loaded] { loaded = module.get(); });
  for (auto& thread : threads) thread.join();
  for (int* loaded : seen) EXPECT_EQ(loaded, seen.front());
  ASSERT_NE(seen.front(), nullptr);
  EXPECT_EQ(*seen.front(), 1) << "the entry runs once";
}

}  // namespace
}  // namespace quorvel
