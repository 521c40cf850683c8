// However long the text of an alert or an action sheet, it stays on the screen with its buttons: the
// text scrolls inside the panel, and a long word or address wraps instead of widening it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"
#include "support/TextReading.h"

using namespace platform;

namespace boundedalert {

struct Heard : AlertViewDelegate, ActionSheetDelegate {
  std::vector<int> clicked;
  void alertViewClickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { clicked.push_back(i); }
};

// A text of `length` characters: an https address with a long path when there are no spaces (as a
// scanned code brings it), else words of eight letters.
std::string textOfLength(size_t length, bool spaces) {
  std::string text = spaces ? "" : "https://harbour.example/";
  for (size_t i = 0; text.size() < length; ++i) {
    if (spaces && i % 9 == 8) {
      text += ' ';
    } else {
      text += static_cast<char>('a' + i % 26);
    }
  }
  text.resize(length);
  if (text.back() == ' ') text.back() = 'z';
  return text;
}

Rect inWindow(const View& view) { return view.convertRectToView(view.bounds(), nullptr); }

bool inside(const Rect& outer, const Rect& inner) {
  return inner.minX() >= outer.minX() - 0.5 && inner.minY() >= outer.minY() - 0.5 &&
         inner.maxX() <= outer.maxX() + 0.5 && inner.maxY() <= outer.maxY() + 0.5;
}

struct AlertCase {
  const char* name;
  size_t length;
  bool spaces;
  bool tablet;
};

class BoundedAlert : public support::ScreenFixture, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(BoundedAlert, StaysOnTheScreenWithItsButtonsAndItsMessageScrollsToItsEnd) {
  if (GetParam().tablet) useTablet();
  const std::string message = textOfLength(GetParam().length, GetParam().spaces);
  const Rect screen = window->bounds();
  const std::vector<std::string> titles = {"Cancel", "Open"};
  for (int index = 0; index < 2; ++index) {
    auto heard = std::make_shared<Heard>();
    auto alert = AlertView::create("", message, heard, titles[0], {titles[1]});
    alert->show();
    window->layoutIfNeeded();
    const Rect panel = alert->panelFrame();
    EXPECT_TRUE(inside(screen, panel)) << panel.origin.y << " " << panel.size.height;
    // A word as long as the whole address wraps: the alert keeps its width.
    EXPECT_EQ(panel.size.width, AlertView::kWidth);
    for (int i = 0; i < 2; ++i) {
      auto button = alert->buttonAtIndex(i);
      ASSERT_TRUE(button);
      EXPECT_TRUE(inside(screen, inWindow(*button))) << titles[i];
      EXPECT_TRUE(ScreenText::find(titles[i])) << titles[i] << " cannot be read";
    }
    if (index == 0) {
      auto shown = ScreenText::find(message);
      ASSERT_TRUE(shown) << "the message shows";
      const bool fits = shown->visibleFrame.size.height >= inWindow(*shown->view).size.height - 0.5;
      const auto reading = support::dragUntilTheEndOfTextShows(*window, message, shown->visibleFrame);
      EXPECT_TRUE(reading.endShown) << "the message's end comes into view";
      if (!fits) {
        EXPECT_GT(reading.firstMove, 10) << "a drag moves the message";
      }
      EXPECT_TRUE(heard->clicked.empty()) << "a drag over the message presses nothing";
      std::string picture = std::string("bounded-alert-") + GetParam().name + ".png";
      if (auto shot = window->snapshot(1)) support::keepSnapshot(*shot, picture);
      // The buttons stayed where they were while the message moved.
      EXPECT_TRUE(inside(screen, inWindow(*alert->buttonAtIndex(1))));
    }
    // A person's tap on the button reaches its handler and closes the alert.
    const Rect button = inWindow(*alert->buttonAtIndex(index));
    Touches::tap(*window, {button.midX(), button.midY()});
    EXPECT_EQ(heard->clicked, std::vector<int>{index}) << titles[index];
    Touches::wait(AlertPresentation::kFadeDuration);
    EXPECT_EQ(AlertView::visibleAlertView(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, BoundedAlert,
    ::testing::Values(AlertCase{"phone_short", 40, true, false}, AlertCase{"phone_850_words", 850, true, false},
                      AlertCase{"phone_850_address", 850, false, false},
                      AlertCase{"phone_1199_words", 1199, true, false},
                      AlertCase{"phone_1199_address", 1199, false, false},
                      AlertCase{"phone_20000_words", 20000, true, false},
                      AlertCase{"phone_20000_address", 20000, false, false},
                      AlertCase{"tablet_short", 40, true, true}, AlertCase{"tablet_850_words", 850, true, true},
                      AlertCase{"tablet_850_address", 850, false, true},
                      AlertCase{"tablet_1199_words", 1199, true, true},
                      AlertCase{"tablet_1199_address", 1199, false, true},
                      AlertCase{"tablet_20000_words", 20000, true, true},
                      AlertCase{"tablet_20000_address", 20000, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An action sheet with a long title and many rows (a phone's list sliding up, a tablet's popover above
// the button that asked for it) stays on the screen: its Cancel shows, and its rows scroll so that the
// last one can be reached and tapped.
class BoundedSheet : public support::ScreenFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(BoundedSheet, StaysOnTheScreenAndItsLastRowCanBeReachedAndTapped) {
  const bool tablet = GetParam();
  if (tablet) useTablet();
  const Rect screen = window->bounds();
  std::vector<std::string> rows;
  for (int i = 1; i <= 12; ++i) rows.push_back("Row " + std::to_string(i));
  auto heard = std::make_shared<Heard>();
  auto sheet = ActionSheet::create(textOfLength(1199, false), heard, "Cancel", "", rows);
  auto asker = Button::create(Rect(screen.midX() - 80, screen.maxY() - 60, 160, 44));
  window->addSubview(asker);
  if (tablet) {
    sheet->showFromRectInViewAnimated(asker->bounds(), asker, true);
  } else {
    sheet->showInView(window);
  }
  window->layoutIfNeeded();
  EXPECT_TRUE(inside(screen, sheet->panelFrame()));
  if (!tablet) {
    // Clear of the status bar.
    EXPECT_GE(sheet->panelFrame().minY(), AlertPresentation::kScreenMargin - 0.5);
    EXPECT_TRUE(inside(screen, inWindow(*sheet->buttonAtIndex(sheet->cancelButtonIndex()))));
    EXPECT_TRUE(ScreenText::find("Cancel"));
  }
  const Rect panel = sheet->panelFrame();
  EXPECT_TRUE(support::dragUntilTheEndOfTextShows(*window, rows.back(), panel, 20).endShown);
  EXPECT_TRUE(heard->clicked.empty()) << "a drag over the rows picks none";
  if (auto shot = window->snapshot(1)) support::keepSnapshot(*shot, std::string("bounded-sheet-") + (tablet ? "tablet" : "phone") + ".png");
  auto last = sheet->buttonAtIndex(static_cast<int>(rows.size()) - 1);
  ASSERT_TRUE(last);
  const Rect lastFrame = inWindow(*last);
  ASSERT_TRUE(inside(panel, lastFrame)) << "the last row scrolled into the list";
  Touches::tap(*window, {lastFrame.midX(), lastFrame.midY()});
  EXPECT_EQ(heard->clicked, std::vector<int>{static_cast<int>(rows.size()) - 1});
}

INSTANTIATE_TEST_SUITE_P(Kit, BoundedSheet, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "tablet" : "phone"); });

}  // namespace boundedalert
