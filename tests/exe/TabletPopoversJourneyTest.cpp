// On a tablet the sources that adding a photo offers come in a popover at the album's Add Photo button,
// as the application composes it.
#include <gtest/gtest.h>

#include "feeds/photos/AlbumViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/PopoverController.h"
#include "HarbourGuide.h"
#include "TabletPopover.h"
#include "support/composed/ComposedApplication.h"

namespace {

using exetest::gapBetween;
using exetest::onScreen;
using exetest::rightPaneScreen;
using support::ComposedApplication;

TEST(TabletPopoversJourney, AddPhotoOffersItsSourcesInAPopoverAtItsButton) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  // A picture library to add from, as the executable's desktop has.
  platform::ImagePickerController::setPhotoLibraryFolder(app.home());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.openLink("kestroval://guide/101/photos/?album=1&upload=1&title=Photos&"));
  ASSERT_TRUE(app.waitForScreen("AlbumViewController")) << app.textsForMessage();
  const std::string add = platform::localizedString("PHOTO_ADD_BUTTON");
  ASSERT_TRUE(app.waitFor(add)) << app.textsForMessage();
  auto album = rightPaneScreen<kestroval::AlbumViewController>(app);
  ASSERT_TRUE(album);
  ASSERT_TRUE(app.tap(add));
  app.settle();
  auto sheet = platform::ActionSheet::visibleActionSheet();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->isShownAsPopover());
  const platform::Rect frame = sheet->popoverFrame();
  const platform::Rect button = onScreen(*album->addPhotoButton());
  EXPECT_EQ(sheet->popoverArrowDirection(), platform::PopoverArrowDirection::Down);
  EXPECT_NEAR(gapBetween(frame, button), platform::PopoverController::kArrowLength, 0.5);
  EXPECT_NEAR(frame.midX(), button.midX(), 0.5);
  EXPECT_LT(frame.size.width, 400);
  const std::string library = platform::localizedString("PHOTO_CHOOSE_GALLERY");
  EXPECT_TRUE(app.shows(library)) << app.textsForMessage();
  EXPECT_FALSE(app.shows(platform::localizedString("CANCEL"))) << app.textsForMessage();
  // A tap beside it closes it and leaves the album as it was.
  ASSERT_TRUE(app.tapPoint(384, 300));
  app.settle();
  EXPECT_FALSE(platform::ActionSheet::visibleActionSheet());
  EXPECT_TRUE(app.isShowing("AlbumViewController"));
  platform::ImagePickerController::setPhotoLibraryFolder(std::nullopt);
}

}  // namespace
