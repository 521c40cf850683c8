/*
 * Builds small view trees in a window and checks which texts ScreenText reports as readable, in
 * what order and at what place. Most checks are rows of a table: a row's build function fills a
 * fresh stage's window, and the texts found are compared with the row's list. The last test looks
 * up a single text and checks its frame and window.
 */
#include "platform/kit/ScreenText.h"

#include <gtest/gtest.h>

#include "platform/kit/Button.h"
#include "platform/kit/KitTestSupport.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextField.h"
#include "platform/kit/TextView.h"

using namespace platform;

namespace {

std::shared_ptr<Label> labelAt(const std::string& text, Rect frame) {
  auto label = Label::create(frame);
  label->setText(text);
  return label;
}

struct ScreenTextCase {
  const char* name;
  std::function<void(Window&)> build;
  std::vector<std::string> expected;  // top to bottom
};

const ScreenTextCase kScreenTextCases[] = {
    {"ShownTextsTopToBottomWithoutPadding",
     [](Window& w) {
       // Added first but placed lower, so the expected order can only come from the position on
       // screen.
       w.addSubview(labelAt("  Lower ", Rect(10, 300, 200, 20)));
       w.addSubview(labelAt("Upper", Rect(10, 100, 200, 20)));
     },
     {"Upper", "Lower"}},
    {"HiddenOrFadedAwayTextsAreNotRead",
     [](Window& w) {
       auto hidden = labelAt("Hidden", Rect(10, 100, 200, 20));
       hidden->setHidden(true);
       w.addSubview(hidden);
       auto holder = View::create(Rect(0, 200, 320, 100));
       // The label itself is opaque; it goes unread because the fading of its parent counts for it
       // too.
       holder->setAlpha(0.1);
       holder->addSubview(labelAt("Faded", Rect(10, 10, 200, 20)));
       w.addSubview(holder);
       w.addSubview(labelAt("Empty", Rect(10, 400, 200, 20)));
       w.addSubview(labelAt("", Rect(10, 450, 200, 20)));
     },
     {"Empty"}},
    {"TextsClippedAwayOrOffTheScreenAreNotRead",
     [](Window& w) {
       auto clip = View::create(Rect(0, 100, 320, 50));
       clip->setClipsToBounds(true);
       clip->addSubview(labelAt("Inside", Rect(10, 10, 200, 20)));
       // Starts at 80 in a holder 50 high, so clipping leaves none of it, while the label at 10 to
       // 30 fits.
       clip->addSubview(labelAt("Clipped", Rect(10, 80, 200, 20)));
       w.addSubview(clip);
       w.addSubview(labelAt("Off screen", Rect(400, 10, 200, 20)));
     },
     {"Inside"}},
    {"AViewThatPaintsOverATextHidesItAClearButtonDoesNot",
     [](Window& w) {
       w.addSubview(labelAt("Covered", Rect(10, 100, 200, 20)));
       // Added after the label and spanning 80 to 140, it covers the label's 100 to 120 completely
       // with an opaque colour.
       auto sheet = View::create(Rect(0, 80, 320, 60));
       sheet->setBackgroundColor(Color(1, 1, 1, 1));
       w.addSubview(sheet);
       w.addSubview(labelAt("Under a clear button", Rect(10, 300, 200, 20)));
       // Lies over its label just as the sheet does, but is given no background, so the text stays
       // readable.
       w.addSubview(Button::create(Rect(0, 280, 320, 60)));
     },
     {"Under a clear button"}},
    {"AFieldReadsItsTextElseItsPlaceholderAndASecretAsBullets",
     [](Window& w) {
       auto empty = TextField::create(Rect(10, 100, 200, 30));
       empty->setPlaceholder("Search guides");
       w.addSubview(empty);
       auto filled = TextField::create(Rect(10, 200, 200, 30));
       filled->setPlaceholder("Code");
       filled->setText("LAKE");
       w.addSubview(filled);
       auto secret = TextField::create(Rect(10, 300, 200, 30));
       secret->setSecureTextEntry(true);
       // Three characters must read as three bullets, each written as three UTF-8 bytes in the
       // expected text.
       secret->setText("pw1");
       w.addSubview(secret);
     },
     {"Search guides", "LAKE", "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"}},
    {"ATextViewIsReadLineByLineWithoutItsEmptyLines",
     [](Window& w) {
       auto page = TextView::create(Rect(10, 100, 300, 200));
       // Four lines give three entries: the second is empty and is skipped, and the third loses
       // the spaces around it.
       page->setText("Day one\n\n  Keynote at nine \nRoom A");
       w.addSubview(page);
       w.addSubview(TextView::create(Rect(10, 320, 300, 100)));
     },
     {"Day one", "Keynote at nine", "Room A"}},
};

class ScreenTextRead : public ::testing::TestWithParam<ScreenTextCase> {};

TEST_P(ScreenTextRead, ListsWhatAPersonCanRead) {
  kittest::KitFixture stage;
  GetParam().build(*stage.window);
  std::vector<std::string> texts;
  for (const auto& shown : ScreenText::visibleTexts()) texts.push_back(shown.text);
  EXPECT_EQ(texts, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kit, ScreenTextRead, ::testing::ValuesIn(kScreenTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenText, FindsATextWhereItShowsInItsWindow) {
  kittest::KitFixture stage;
  auto holder = View::create(Rect(0, 100, 320, 100));
  holder->addSubview(labelAt("Kyoto", Rect(20, 30, 100, 20)));
  stage.window->addSubview(holder);
  auto found = ScreenText::find("Kyoto");
  ASSERT_TRUE(found);
  // The frame is in window coordinates: the holder's top of 100 plus the label's 30 gives 130, and
  // x stays 20.
  EXPECT_EQ(found->visibleFrame, Rect(20, 130, 100, 20));
  EXPECT_EQ(found->window, stage.window);
  EXPECT_FALSE(ScreenText::find("Osaka"));
}

}  // namespace
