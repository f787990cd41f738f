#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "keyboard/device_ids.h"

namespace quorvel {
namespace {

// The shipped rule must name the keyboard this build talks to, and grant access to its hidraw nodes only.
TEST(UdevRule, NamesTheBuiltKeyboardOnHidrawWithUaccess) {
  std::ifstream in(QUORVEL_UDEV_RULE_FILE);
  ASSERT_TRUE(in) << QUORVEL_UDEV_RULE_FILE;
  char kernels[64];
  std::snprintf(kernels, sizeof kernels, "KERNELS==\"*:%04X:%04X.*\"", keyboardVendorID, keyboardProductID);
  std::vector<std::string> rules;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') rules.push_back(line);
  }
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0], std::string("SUBSYSTEM==\"hidraw\", ") + kernels + ", TAG+=\"uaccess\"");
}

}  // namespace
}  // namespace quorvel
