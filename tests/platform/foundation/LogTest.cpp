#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogTest, OneFormWithFileFunctionAndLine) {
  platform::Log::clear();
  int line = __LINE__ + 1;
  KT_LOG("hello");
  auto lines = platform::Log::breadcrumbs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "<LogTest.cpp:TestBody:" + std::to_string(line) + "> hello");
}

}  // namespace
