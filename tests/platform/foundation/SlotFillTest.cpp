#include "platform/foundation/SlotFill.h"

#include <gtest/gtest.h>

#include "platform/foundation/SharedSlot.h"
#include "support/FreshSharedState.h"

namespace {

struct SlotFillHolder {
  static SlotFillHolder& shared() {
    static platform::SharedSlot<SlotFillHolder> slot;
    return slot.get();
  }
  std::function<int(int)> twice;
  std::function<void()> poke;
};

int slotFillStandInTwice(int) { return -1; }

enum class SlotFillSequence { StandInFirst, RealFirst };

class SlotFillOrder : public ::testing::TestWithParam<SlotFillSequence> {};

// Whichever runs first, the real part ends in the slot and the stand-in is not listed as in place.
TEST_P(SlotFillOrder, TheRealPartEndsInTheSlot) {
  auto& holder = SlotFillHolder::shared();
  auto standIn = [&] { platform::standInSlot(holder.twice, "Holder.twice", "schedule", &slotFillStandInTwice); };
  auto real = [&] { platform::fillSlot(holder.twice, [](int x) { return 2 * x; }); };
  if (GetParam() == SlotFillSequence::StandInFirst) {
    standIn();
    real();
  } else {
    real();
    standIn();
  }
  EXPECT_EQ(holder.twice(21), 42);
  EXPECT_FALSE(platform::holdsStandIn(holder.twice));
  EXPECT_TRUE(platform::standInsInPlace().empty());
}

INSTANTIATE_TEST_SUITE_P(SlotFill, SlotFillOrder, ::testing::Values(SlotFillSequence::StandInFirst, SlotFillSequence::RealFirst));

TEST(SlotFill, AStandInAloneIsListedWithItsOwnerAndAnswersItsPlaceholder) {
  auto& holder = SlotFillHolder::shared();
  platform::standInSlot(holder.twice, "Holder.twice", "schedule", &slotFillStandInTwice);
  platform::standInSlot(holder.poke, "Holder.poke", "feeds", [] {});
  EXPECT_EQ(holder.twice(21), -1);
  EXPECT_TRUE(platform::holdsStandIn(holder.twice));
  auto inPlace = platform::standInsInPlace();
  ASSERT_EQ(inPlace.size(), 2u);
  EXPECT_EQ(inPlace[0].name, "Holder.twice");
  EXPECT_EQ(inPlace[0].owner, "schedule");
  EXPECT_EQ(inPlace[1].name, "Holder.poke");
  // A slot assigned directly is no longer a stand-in either.
  holder.poke = [] {};
  ASSERT_EQ(platform::standInsInPlace().size(), 1u);
}

// A real part already there (its owner's, or a test's recorder) stays: a second filler does not replace it.
TEST(SlotFill, TheFirstRealPartStays) {
  auto& holder = SlotFillHolder::shared();
  platform::fillSlot(holder.twice, [](int x) { return 2 * x; });
  platform::fillSlot(holder.twice, [](int x) { return 3 * x; });
  EXPECT_EQ(holder.twice(1), 2);
}

// The list goes with the shared objects whose slots it names.
TEST(SlotFill, TheListIsDroppedWithTheSharedObjects) {
  platform::standInSlot(SlotFillHolder::shared().twice, "Holder.twice", "schedule", &slotFillStandInTwice);
  ASSERT_EQ(platform::standInsInPlace().size(), 1u);
  support::resetSharedState();
  EXPECT_TRUE(platform::standInsInPlace().empty());
  EXPECT_FALSE(SlotFillHolder::shared().twice);
}

}  // namespace
