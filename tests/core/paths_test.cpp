#include <gtest/gtest.h>

#include "core/paths.h"

namespace quorvel {

TEST(Paths, StandardizesLexically) {
  EXPECT_EQ(paths::standardized("/a/./b/../c/"), "/a/c");
  EXPECT_EQ(paths::standardized("/.."), "/");
  EXPECT_EQ(paths::standardized("//a//b"), "/a/b");
  EXPECT_EQ(paths::standardized("/"), "/");
}

TEST(Paths, ComponentsAndExtensions) {
  EXPECT_EQ(paths::lastComponent("/a/b.txt"), "b.txt");
  EXPECT_EQ(paths::lastComponent("/"), "");
  EXPECT_EQ(paths::parent("/a/b"), "/a");
  EXPECT_EQ(paths::parent("/a"), "/");
  EXPECT_EQ(paths::extension("/x/Tool.APP"), "APP");
  EXPECT_EQ(paths::extension("/x/.hidden"), "");
  EXPECT_EQ(paths::extension("/x/archive.tar.gz"), "gz");
  EXPECT_EQ(paths::extension("/x/name."), "");
  EXPECT_EQ(paths::withoutExtension("Calculator.app"), "Calculator");
}

}  // namespace quorvel
