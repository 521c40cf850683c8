#include "platform/foundation/SharedSlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Counted {
  static inline int made = 0;
  Counted() { ++made; }
};

TEST(SharedSlotTest, MadeOnceUntilResetThenMadeAfresh) {
  platform::SharedSlot<Counted> slot;
  int before = Counted::made;
  auto first = slot.pointer();
  EXPECT_EQ(slot.pointer(), first);
  EXPECT_EQ(Counted::made, before + 1);

  platform::resetSharedObjects();
  auto second = slot.pointer();
  EXPECT_NE(second, first);
  EXPECT_EQ(Counted::made, before + 2);
}

// A slot that goes away leaves its instance alive for work that may still reach it, and a later reset
// must not reach back into the slot that is gone.
TEST(SharedSlotTest, ASlotThatGoesAwayKeepsItsInstanceAndIsNoLongerReset) {
  auto slot = std::make_unique<platform::SharedSlot<Counted>>();
  std::weak_ptr<Counted> instance = slot->pointer();
  slot.reset();
  EXPECT_FALSE(instance.expired());
  platform::resetSharedObjects();
  EXPECT_FALSE(instance.expired());
}

}  // namespace
