// On a tablet the sources that adding a photo offers come in a popover at the album's Add Photo button,
// as the application composes it; and every popover and popup a tablet shows holds each of its rows
// inside it, where a tap reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "app/screens/KTScreenShell.h"
#include "app/screens/PopupNavigationViewController.h"
#include "feeds/photos/AlbumViewController.h"
#include "library/AboutViewController.h"
#include "notes/note/NoteViewController.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "platform/graphics/Image.h"
#include "support/KeptSnapshot.h"
#include "ui/KTButtonTable.h"
#include "ui/KTUIBarButtonItem.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/PopoverController.h"
#include "HarbourGuide.h"
#include "StoredNote.h"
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

// What a case opens: the view a popover or popup shows and where it stands on the screen.
struct ShownPopover {
  std::shared_ptr<platform::View> content;
  std::function<platform::Rect()> frame;
};

ShownPopover popupOnScreen(ComposedApplication& app) {
  auto popup = std::dynamic_pointer_cast<kestroval::PopupNavigationViewController>(app.mainStack()->presentedViewController());
  if (!popup) return {};
  std::weak_ptr<platform::View> view = popup->view();
  return {popup->view(), [view] { auto v = view.lock(); return v ? onScreen(*v) : platform::Rect(); }};
}

ShownPopover popoverOnScreen(const std::shared_ptr<platform::PopoverController>& popover) {
  if (!popover || !popover->isPopoverVisible() || !popover->contentViewController()) return {};
  std::weak_ptr<platform::PopoverController> weak = popover;
  return {popover->contentViewController()->view(), [weak] { auto p = weak.lock(); return p ? p->popoverFrame() : platform::Rect(); }};
}

void launchToGuideGrid(ComposedApplication& app) {
  app.launch();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
}

// The context menu from the last button of the right pane's bar in the open guide.
ShownPopover openGuideContextMenu(ComposedApplication& app) {
  exetest::openHarbourGuide(app);
  auto top = rightPaneScreen<platform::ViewController>(app);
  auto item = top ? top->navigationItem()->rightBarButtonItem() : nullptr;
  if (!item || !item->customView()) return {};
  platform::Touches::tap(*item->customView());
  app.settle();
  app.passTime(1);
  return popoverOnScreen(kestroval::KTScreenShell::popover());
}

struct PopoverCase {
  const char* name;
  std::function<ShownPopover(ComposedApplication&)> open;
  // At least this many rows and buttons: a popover that lost its list does not pass for one whose rows all fit.
  int rows;
  // A popup whose height is its screen's, not the one it was asked for.
  bool takesItsScreensHeight = false;
};

// Room a popup that takes its screen's height leaves free above and below it on the window.
constexpr double kPopupWindowMargin = 20;

// The popup shown is as tall as its bars and the height its screen prefers, as far as the window has room
// less the margin above and below; a screen taller than that room scrolls inside the popup down to its end.
void expectPopupTakesItsScreensHeight(ComposedApplication& app, const platform::Rect& frame) {
  auto popup = std::dynamic_pointer_cast<kestroval::PopupNavigationViewController>(app.mainStack()->presentedViewController());
  ASSERT_TRUE(popup);
  auto screen = popup->topViewController();
  ASSERT_TRUE(screen);
  const double wanted = screen->preferredContentSize().height;
  ASSERT_GT(wanted, 0) << "the screen prefers no height";
  const double bars = popup->view()->bounds().size.height - popup->contentFrame().size.height;
  const double room = app.window()->bounds().size.height - 2 * kPopupWindowMargin;
  EXPECT_NEAR(frame.size.height, std::min(bars + wanted, room), 0.5)
      << "bars " << bars << ", preferred " << wanted << ", room " << room;
  const platform::Rect shown = onScreen(*screen->view());
  EXPECT_NEAR(shown.maxY(), frame.maxY(), 0.5) << "the screen fills the popup below its bars";
  std::shared_ptr<platform::ScrollView> scroll;
  exetest::forEachShownView(screen->view(), [&](const std::shared_ptr<platform::View>& view) {
    if (!scroll) scroll = std::dynamic_pointer_cast<platform::ScrollView>(view);
  });
  ASSERT_TRUE(scroll) << "the screen has nothing to scroll in";
  EXPECT_GE(scroll->contentSize().height, wanted - 0.5);
  if (bars + wanted > room) {
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_LT(onScreen(*scroll).size.height, wanted) << "the screen is cut, not scrolled";
  }
}

const PopoverCase kPopovers[] = {
    {"About",
     [](ComposedApplication& app) {
       launchToGuideGrid(app);
       app.tap(platform::localizedString("ABOUT"));
       app.waitForScreen("AboutViewController");
       app.passTime(1);
       return popupOnScreen(app);
     },
     6, true},
    {"Introduction",
     [](ComposedApplication& app) {
       app.keepIntroductionDue();
       launchToGuideGrid(app);
       app.waitForScreen("TutorialViewController");
       app.passTime(2);
       return popupOnScreen(app);
     },
     1},
    {"GuideContextMenu", openGuideContextMenu, 4},
    {"ShareSheet",
     [](ComposedApplication& app) {
       if (!openGuideContextMenu(app).content) return ShownPopover{};
       app.tap(platform::localizedString("SHARE_GUIDE"));
       app.passTime(2);
       return popoverOnScreen(kestroval::KTScreenShell::popover());
     },
     2},
    {"NoteShare",
     [](ComposedApplication& app) {
       exetest::openAStoredNote(app, "Meet at the harbour stand");
       auto editor = rightPaneScreen<kestroval::NoteViewController>(app);
       if (!editor || !editor->exportNoteButton()) return ShownPopover{};
       // A device with a mail account and text messages, as the executable's desktop is.
       platform::MailComposeViewController::setCanSendMail(true);
       platform::MessageComposeViewController::setCanSendText(true);
       exetest::tapView(app, *editor->exportNoteButton());
       app.passTime(1);
       return popoverOnScreen(editor->exportNotePopOver());
     },
     2},
    {"GuideSearch",
     [](ComposedApplication& app) {
       exetest::openHarbourGuide(app);
       auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(app.mainStack()->topViewController());
       if (!split || !split->searchButton()) return ShownPopover{};
       exetest::tapView(app, *split->searchButton());
       app.type("design");
       app.waitFor("Designing for Slow Networks");
       app.passTime(1);
       return popoverOnScreen(split->popOverController());
     },
     3},
};

void PrintTo(const PopoverCase& popover, std::ostream* out) { *out << popover.name; }

class TabletPopoverRows : public ::testing::TestWithParam<PopoverCase> {};

TEST_P(TabletPopoverRows, EveryRowLiesInsideItsPopoverWhereATapReachesIt) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  const ShownPopover shown = GetParam().open(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shown.content) << app.textsForMessage();
  const platform::Rect frame = shown.frame();
  if (auto picture = app.capture()) support::keepSnapshot(*picture, std::string("tablet-popover-") + GetParam().name + ".png");
  EXPECT_TRUE(app.window()->bounds().containsRect(frame)) << "the popover runs off the screen";
  if (GetParam().takesItsScreensHeight) expectPopupTakesItsScreensHeight(app, frame);
  const int rows = exetest::expectEveryRowInsideAndTappable(app, shown.content, shown.frame);
  EXPECT_GE(rows, GetParam().rows) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(EachPopover, TabletPopoverRows, ::testing::ValuesIn(kPopovers),
                         [](const auto& info) { return std::string(info.param.name); });

// The About popup is as tall as its rows, and its last row, the maker's site, opens the site.
TEST(TabletPopoversJourney, TheAboutPopupShowsTheMakersSiteAndItsRowOpensIt) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  ASSERT_NO_FATAL_FAILURE(launchToGuideGrid(app));
  ASSERT_TRUE(app.tap(platform::localizedString("ABOUT"))) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("AboutViewController")) << app.textsForMessage();
  app.passTime(1);
  const ShownPopover shown = popupOnScreen(app);
  ASSERT_TRUE(shown.content);
  auto about = std::dynamic_pointer_cast<kestroval::AboutViewController>(
      std::dynamic_pointer_cast<platform::NavigationController>(app.mainStack()->presentedViewController())->topViewController());
  ASSERT_TRUE(about);
  const platform::Rect popup = shown.frame();
  auto siteRow = about->webTable()->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(siteRow);
  const platform::Rect site = onScreen(*siteRow);
  EXPECT_TRUE(popup.containsRect(site)) << site.origin.y << "+" << site.size.height << " in " << popup.origin.y << "+"
                                        << popup.size.height;
  // No room is left empty below the rows: the popup ends where its content does.
  EXPECT_NEAR(onScreen(*about->mainView()).maxY(), popup.maxY(), 0.5);
  auto& application = platform::Application::sharedApplication();
  const size_t opened = application.openedURLs().size();
  ASSERT_TRUE(exetest::tapView(app, *siteRow));
  ASSERT_EQ(application.openedURLs().size(), opened + 1);
  EXPECT_NE(application.openedURLs().back().find("http"), std::string::npos) << application.openedURLs().back();
}

}  // namespace
