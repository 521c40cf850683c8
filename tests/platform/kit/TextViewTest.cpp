// The multi-line text view as a scroll view: its content follows the text, its caret sits after the last
// character (on the next line after a line break), and showing the caret keeps clear of a bottom inset.
#include <gtest/gtest.h>

#include "platform/kit/KeyInput.h"
#include "platform/kit/TextView.h"
#include "platform/kit/Window.h"
#include "support/ScreenFixture.h"

namespace {

using platform::TextView;

class TextViewTest : public support::ScreenFixture {};

TEST_F(TextViewTest, TheContentGrowsWithTheTextAndTheCaretFollowsIt) {
  auto view = TextView::create(platform::Rect(0, 0, 300, 100));
  view->setFont(platform::Font::systemFontOfSize(16));
  const double line = view->font().lineHeight();
  const double empty = view->contentSize().height;
  const platform::Rect start = view->caretRectForPosition(0);
  EXPECT_EQ(start.origin.y, view->textContainerInset().top);

  view->setText("one\ntwo\nthree");
  EXPECT_NEAR(view->contentSize().height, empty + 2 * line, 2);
  const platform::Rect end = view->caretRectForPosition(view->selectedRange().location);
  EXPECT_NEAR(end.origin.y, start.origin.y + 2 * line, 2);
  EXPECT_GT(end.origin.x, start.origin.x);

  // After a line break the caret starts the empty line below.
  view->setText("one\n");
  const platform::Rect next = view->caretRectForPosition(view->selectedRange().location);
  EXPECT_NEAR(next.origin.y, start.origin.y + line, 2);
  EXPECT_EQ(next.origin.x, start.origin.x);
}

TEST_F(TextViewTest, TypingKeepsTheCaretAboveTheBottomInset) {
  auto view = TextView::create(platform::Rect(0, 0, 300, 200));
  window->addSubview(view);
  view->setContentInset({0, 0, 120, 0});
  ASSERT_TRUE(view->becomeFirstResponder());
  for (int i = 0; i < 12; ++i) platform::KeyInput::typeText("line\n");
  view->scrollRangeToVisible(view->selectedRange());
  const platform::Rect caret = view->caretRectForPosition(view->selectedRange().location);
  EXPECT_LE(caret.maxY(), view->contentOffset().y + 200 - 120 + 0.01);
  EXPECT_GT(view->contentOffset().y, 0);
  EXPECT_EQ(view->text().size(), 60u);
}

}  // namespace
