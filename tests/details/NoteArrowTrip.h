#pragma once
// A press of a detail page's note button, the note editor it opens, and the way back to the page: the
// arrow images the rating row shows during the press and after the return.
#include <gtest/gtest.h>

#include "app/screens/KTNavigationController.h"
#include "details/ratings/DetailsRatingCell.h"
#include "notes/note/NoteViewController.h"
#include "platform/kit/Control.h"
#include "support/ManualClockFixture.h"

namespace detailstest {

inline void expectThePlainNoteArrowAfterTheEditor(kestroval::DetailsRatingCell& row,
                                                  kestroval::KTNavigationController& main) {
  EXPECT_FALSE(row.arrowImage()->isHidden());
  EXPECT_TRUE(row.arrowImageHighlighted()->isHidden());
  row.detailButton()->sendActionsForControlEvents(platform::ControlEvents::TouchDown);
  row.detailButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  EXPECT_FALSE(row.arrowImageHighlighted()->isHidden()) << "the press shows the highlighted arrow";
  support::runMainLoopFor(1);
  ASSERT_TRUE(std::dynamic_pointer_cast<kestroval::NoteViewController>(main.topViewController()));
  main.popViewControllerAnimated(false);
  support::runMainLoopFor(1);
  EXPECT_FALSE(row.arrowImage()->isHidden());
  EXPECT_TRUE(row.arrowImageHighlighted()->isHidden()) << "back on the page, the plain arrow alone";
}

}  // namespace detailstest
