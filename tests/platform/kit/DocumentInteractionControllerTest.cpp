// The open-in menu shows only for file types some application takes, case-insensitively by extension.
#include <gtest/gtest.h>

#include "platform/kit/DocumentInteractionController.h"
#include "platform/kit/View.h"

namespace {

using platform::DocumentInteractionController;

TEST(DocumentInteractionControllerTest, PresentsOnlyForHandledTypes) {
  auto view = platform::View::create();
  auto pdf = DocumentInteractionController::interactionControllerWithURL("file:///tmp/files/Plan.PDF");
  EXPECT_FALSE(pdf->presentOptionsMenuFromRectInViewAnimated({0, 0, 40, 40}, view, true)) << "nothing takes PDFs yet";
  EXPECT_EQ(DocumentInteractionController::lastPresentedURL(), "");
  DocumentInteractionController::setHandledExtensions({"pdf"});
  EXPECT_TRUE(pdf->presentOptionsMenuFromRectInViewAnimated({0, 0, 40, 40}, view, true));
  EXPECT_EQ(DocumentInteractionController::lastPresentedURL(), "file:///tmp/files/Plan.PDF");
  auto note = DocumentInteractionController::interactionControllerWithURL("file:///tmp/files/notes.txt");
  EXPECT_FALSE(note->presentOptionsMenuFromRectInViewAnimated({0, 0, 40, 40}, view, true));
}

TEST(DocumentInteractionControllerTest, HandledTypesStartEmptyInEachCase) {
  // Run in either order with the case above: its setting must not leak here.
  auto pdf = DocumentInteractionController::interactionControllerWithURL("file:///tmp/a.pdf");
  EXPECT_FALSE(pdf->presentOptionsMenuFromRectInViewAnimated({}, platform::View::create(), false));
}

}  // namespace
