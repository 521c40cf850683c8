/*
 * Checks alerts and action sheets from the delegate's side: which index each button gets, which
 * callbacks arrive and when, which alert counts as visible, and where a sheet stands on a tablet.
 * One listener serves both kinds of view and logs each press and dismissal as a string, so one
 * comparison covers order, index and unexpected extras. Presses come as taps sent after a layout
 * pass, or through the pressButton methods, which report whether the press was taken. A dismissal
 * ends only with its fade, so its last callback is checked after a wait.
 */
#include <gtest/gtest.h>

#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/PopoverController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

struct AlertListener : AlertViewDelegate, ActionSheetDelegate {
  std::vector<std::string> heard;
  // While this is true, the answer below depends on the text field alone.
  bool enableFirstOther = true;
  void alertViewClickedButtonAtIndex(AlertView&, int i) override { heard.push_back("clicked " + std::to_string(i)); }
  void alertViewWillDismissWithButtonIndex(AlertView&, int i) override { heard.push_back("will dismiss " + std::to_string(i)); }
  void alertViewDidDismissWithButtonIndex(AlertView&, int i) override { heard.push_back("did dismiss " + std::to_string(i)); }
  bool alertViewShouldEnableFirstOtherButton(AlertView& a) override {
    // An alert without a text field gives null here and counts as ready, so only a field that
    // exists and is empty holds the button back.
    auto f = a.textFieldAtIndex(0);
    return enableFirstOther && (!f || !f->text().empty());
  }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { heard.push_back("sheet " + std::to_string(i)); }
};

using AlertTest = support::ScreenFixture;

// The tap uses only index; pressed is the title expected at that index. The name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct ButtonCase {
  const char* name;
  std::string pressed;
  int index;
};

class AlertButtons : public support::ScreenFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AlertButtons, APressedButtonReachesTheDelegateWithItsIndex) {
  auto listener = std::make_shared<AlertListener>();
  // The cancel title takes index 0 and the others follow in order: CANCEL 0, View 1, Later 2.
  auto alert = AlertView::create("Title", "Message", listener, "CANCEL", {"View", "Later"});
  alert->show();
  auto visible = AlertView::visibleAlertView();
  ASSERT_EQ(visible, alert);
  window->layoutIfNeeded();
  // A person taps the button on screen.
  int index = GetParam().index;
  Touches::tap(*visible->buttonAtIndex(index));
  std::string i = std::to_string(GetParam().index);
  // Both callbacks arrive inside the tap, the click first. The "did dismiss" must not be there
  // yet, because it belongs to the end of the fade.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"clicked " + i, "will dismiss " + i}));
  Touches::wait(AlertPresentation::kFadeDuration);
  EXPECT_EQ(listener->heard.back(), "did dismiss " + i);
  EXPECT_EQ(AlertView::visibleAlertView(), nullptr);
  EXPECT_TRUE(Application::sharedApplication().visibleAlerts().empty());
  // The alert is still held here, so it can be asked for its titles after it has left the screen.
  EXPECT_EQ(alert->buttonTitleAtIndex(index), GetParam().pressed);
}

INSTANTIATE_TEST_SUITE_P(Kit, AlertButtons,
                         ::testing::Values(ButtonCase{"Cancel", "CANCEL", 0}, ButtonCase{"First", "View", 1},
                                           ButtonCase{"Second", "Later", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertTest, TheLatestAlertIsTheVisibleOneAndAPressAfterDismissalDoesNothing) {
  auto listener = std::make_shared<AlertListener>();
  auto first = AlertView::create("One", "", listener, "OK");
  // An empty cancel title makes no cancel button: its index is -1 and the other buttons start at 0
  // instead of 1.
  auto second = AlertView::create("Two", "", listener, "", {"A", "B"});
  first->show();
  second->show();
  EXPECT_EQ(second->cancelButtonIndex(), -1);
  EXPECT_EQ(second->firstOtherButtonIndex(), 0);
  EXPECT_EQ(AlertView::visibleAlertView(), second);
  EXPECT_TRUE(second->pressButtonWithTitle("B"));
  // The alert is still fading out, but its dismissal has begun, so a second press is refused and
  // adds nothing to the log.
  EXPECT_FALSE(second->pressButtonWithTitle("B"));
  Touches::wait(AlertPresentation::kFadeDuration);
  // The first alert was never dismissed; it becomes the visible one again once the later one has
  // gone.
  EXPECT_EQ(AlertView::visibleAlertView(), first);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"clicked 1", "will dismiss 1", "did dismiss 1"}));
}

TEST_F(AlertTest, TheFirstOtherButtonWaitsForTheDelegateToEnableIt) {
  auto listener = std::make_shared<AlertListener>();
  auto alert = AlertView::create("Code", "", listener, "CANCEL", {"OK"});
  alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
  alert->show();
  // The field is still empty, so the delegate answers no: button 1 is disabled, and a press from
  // code is refused just as a touch would be.
  EXPECT_FALSE(alert->buttonAtIndex(1)->isEnabled());
  EXPECT_FALSE(alert->pressButtonAtIndex(1));
  alert->textFieldAtIndex(0)->setText("1234");
  // The text was set from code, so the test sends the editing event itself; after it the alert has
  // the delegate's new answer.
  alert->textFieldAtIndex(0)->sendActionsForControlEvents(ControlEvents::EditingChanged);
  EXPECT_TRUE(alert->buttonAtIndex(1)->isEnabled());
  EXPECT_TRUE(alert->pressButtonAtIndex(1));
}

TEST_F(AlertTest, LoginAndPasswordStyleHasTwoFieldsAndTheSecondIsSecure) {
  auto alert = AlertView::create("Sign in", "", {}, "CANCEL", {"OK"});
  alert->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
  // The style alone creates the fields, as this alert is never shown. The check must stop the test
  // on null, because the lines below dereference the fields.
  ASSERT_TRUE(alert->textFieldAtIndex(1));
  EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
  EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
  EXPECT_EQ(alert->textFieldAtIndex(2), nullptr);
}

TEST_F(AlertTest, AnActionSheetPutsDestructiveFirstAndCancelLast) {
  auto listener = std::make_shared<AlertListener>();
  // One destructive and one other button give Delete 0, OPEN_IN_SAFARI 1 and CANCEL 2, so cancel
  // comes last here, while an alert puts it first.
  auto sheet = ActionSheet::create("", listener, "CANCEL", "Delete", {"OPEN_IN_SAFARI"});
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  auto toolbar = Toolbar::create();
  window->addSubview(toolbar);
  sheet->showFromToolbar(toolbar);
  EXPECT_EQ(ActionSheet::visibleActionSheet(), sheet);
  EXPECT_EQ(sheet->anchor(), ActionSheet::Anchor::Toolbar);
  // Sheets and alerts are tracked apart, so a sheet on screen does not count as a visible alert.
  EXPECT_EQ(AlertView::visibleAlertView(), nullptr);
  EXPECT_TRUE(sheet->pressButtonWithTitle("OPEN_IN_SAFARI"));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"sheet 1"}));
}

// On a tablet a sheet is a popover: from a rectangle it stands beside it with its arrow towards it, from
// a view in the middle of the screen; no cancel button shows, and a tap beside it is the cancel button.
TEST_F(AlertTest, OnATabletASheetIsAPopoverAtWhatAskedForIt) {
  // Switches to a screen of 768 by 1024 points, on which the button's place and the middle (384,
  // 512) checked at the end rest.
  useTablet();
  window->setBackgroundColor(Color::whiteColor());
  auto listener = std::make_shared<AlertListener>();
  // The empty destructive title makes no button, so the two choices are 0 and 1 and the hidden
  // cancel button is 2, the index the tap beside the sheet reports.
  auto sheet = ActionSheet::create("", listener, "CANCEL", "", {"Take Photo", "Choose from Library"});
  auto button = Button::create(Rect(300, 900, 168, 44));
  window->addSubview(button);
  // The rectangle is in the button's own coordinates, hence its bounds and not its frame.
  sheet->showFromRectInViewAnimated(button->bounds(), button, true);
  window->layoutIfNeeded();
  ASSERT_TRUE(sheet->isShownAsPopover());
  const Rect frame = sheet->popoverFrame();
  // Above the button at the screen's foot, its arrow pointing down at it, two rows high.
  EXPECT_EQ(sheet->popoverArrowDirection(), PopoverArrowDirection::Down);
  EXPECT_EQ(frame.size, Size(ActionSheet::kPopoverWidth, 2 * ActionSheet::kButtonHeight));
  // The button's top is at y 900, so the list ends one arrow length above it and the arrow fills
  // the gap.
  EXPECT_NEAR(frame.maxY(), 900 - PopoverController::kArrowLength, 0.5);
  EXPECT_NEAR(frame.midX(), button->frame().midX(), 0.5);
  for (int i : {0, 1}) {
    auto row = sheet->buttonAtIndex(i);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isHidden());
    // A null target view converts to screen coordinates, the same space as the popover's frame.
    EXPECT_TRUE(frame.containsRect(row->convertRectToView(row->bounds(), nullptr))) << i;
  }
  EXPECT_TRUE(sheet->buttonAtIndex(sheet->cancelButtonIndex())->isHidden());
  // The arrow is drawn in the sheet's colour between the list and the button; around it the screen
  // shows undimmed.
  auto shot = window->snapshot(1);
  // At scale 1 a point is a pixel; three pixels under the list's lower edge lies within the arrow.
  const Color arrow = shot->colorAtPixel(int(button->frame().midX()), int(frame.maxY() + 3));
  EXPECT_GT(arrow.red(), 0.9);
  // The window is white, so a dimming layer over it would lower the red read at this point.
  const Color beside = shot->colorAtPixel(100, 500);
  EXPECT_GT(beside.red(), 0.95);
  // A tap beside it cancels.
  EXPECT_TRUE(listener->heard.empty());
  Touches::tap(*window, {100, 500});
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"sheet 2"}));

  auto centred = ActionSheet::create("", listener, "CANCEL", "Delete note");
  centred->showInView(window);
  window->layoutIfNeeded();
  // No rectangle was given, so there is nothing to point at and the sheet has no arrow direction.
  EXPECT_EQ(centred->popoverArrowDirection(), PopoverArrowDirection::Unknown);
  EXPECT_NEAR(centred->popoverFrame().midX(), 384, 0.5);
  EXPECT_NEAR(centred->popoverFrame().midY(), 512, 0.5);
}

}  // namespace
