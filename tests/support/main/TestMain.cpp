// The main of every test program: GoogleTest's, with fresh shared objects around each case.
#include <gtest/gtest.h>

#include "support/FreshSharedState.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new support::FreshSharedState());
  return RUN_ALL_TESTS();
}
