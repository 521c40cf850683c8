// The service compose sheet as a person meets it: a card over the dimmed screen that asked, the text at
// the body's size, the picture and the shared address shown, and Twitter's characters left as they type.
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextView.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "platform/social/ComposeViewController.h"
#include "support/ScreenFixture.h"

namespace {

using platform::ComposeServiceType;
using platform::ComposeViewController;

class ComposeSheetTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<ComposeViewController> present(ComposeServiceType type, const std::string& text,
                                                 const std::string& url, bool picture) {
    root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    root->view()->setBackgroundColor(platform::Color::whiteColor());
    auto sheet = ComposeViewController::composeViewControllerForServiceType(type);
    sheet->setInitialText(text);
    if (!url.empty()) sheet->addURL(url);
    if (picture) {
      auto g = platform::GraphicsContext::createBitmap({40, 30}, 1);
      g->setFillColor(platform::Color(0.9, 0.3, 0.1, 1));
      g->fillRect({0, 0, 40, 30});
      sheet->addImage(g->makeImage());
    }
    root->presentViewControllerAnimatedCompletion(sheet, false);
    support::runMainLoopFor(1);
    return sheet;
  }
  // Whether a label in the sheet shows exactly this text.
  static bool sheetShows(const platform::View& view, const std::string& text) {
    if (auto label = dynamic_cast<const platform::Label*>(&view); label && label->text() == text) return true;
    for (const auto& child : view.subviews())
      if (sheetShows(*child, text)) return true;
    return false;
  }
  std::shared_ptr<platform::ViewController> root;
};

TEST_F(ComposeSheetTest, ATweetIsACardOverTheDimmedScreenWithItsPictureLinkAndCount) {
  const std::string link = "http://127.0.0.1:4000/media/service/harbourfest/about.html";
  auto sheet = present(ComposeServiceType::Twitter, "#HarbourTech", link, true);
  auto card = sheet->sheetView();
  ASSERT_TRUE(card);
  const platform::Rect frame = card->convertRectToView(card->bounds(), nullptr);
  const platform::Rect screen = window->bounds();
  EXPECT_LT(frame.size.width, screen.size.width);
  EXPECT_LT(frame.size.height, screen.size.height / 2);
  EXPECT_GT(card->layer().cornerRadius(), 0);
  // Below the card the white screen that asked shows through, dimmed: neither white nor hidden.
  auto shot = window->snapshot(1);
  ASSERT_TRUE(shot);
  platform::Color below = shot->colorAtPixel(int(screen.midX()), int(frame.maxY() + 40));
  EXPECT_LT(below.red(), 0.8);
  EXPECT_GT(below.red(), 0.3);
  platform::Color inside = shot->colorAtPixel(int(frame.minX() + 4), int(frame.maxY() - 4));
  EXPECT_GT(inside.red(), 0.95);

  EXPECT_EQ(sheet->textView()->font().pointSize(), ComposeViewController::kBodyFontSize);
  EXPECT_TRUE(sheetShows(*card, "127.0.0.1:4000/media/ser\u2026")) << "the shared address is shown shortened";
  bool pictureShown = false;
  std::function<void(const platform::View&)> find = [&](const platform::View& view) {
    if (auto image = dynamic_cast<const platform::ImageView*>(&view); image && image->image()) pictureShown = true;
    for (const auto& child : view.subviews()) find(*child);
  };
  find(*card);
  EXPECT_TRUE(pictureShown);
  // 140 less the text (12) less the address (a space and 23).
  ASSERT_TRUE(sheet->countLabel());
  EXPECT_EQ(sheet->countLabel()->text(), "104");
}

TEST_F(ComposeSheetTest, TheCountFollowsTheTextAndTurnsRedPastTheLimit) {
  auto sheet = present(ComposeServiceType::Twitter, "", "", false);
  EXPECT_EQ(sheet->countLabel()->text(), "140");
  ASSERT_TRUE(sheet->textView()->becomeFirstResponder());
  sheet->textView()->insertText("caf\u00e9 \U0001F600");  // the emoji counts twice, as the platform counts
  EXPECT_EQ(sheet->countLabel()->text(), "133");
  const platform::Color fits = sheet->countLabel()->textColor();
  sheet->textView()->insertText(std::string(140, 'x'));
  EXPECT_EQ(sheet->countLabel()->text(), "-7");
  EXPECT_GT(sheet->countLabel()->textColor().red(), fits.red());
  EXPECT_EQ(sheet->charactersLeft(), -7);
}

TEST_F(ComposeSheetTest, FacebookShowsNoCountAndATabletCardKeepsAFormsWidth) {
  useTablet();
  auto sheet = present(ComposeServiceType::Facebook, "See you there", "https://example.org/guide", false);
  EXPECT_FALSE(sheet->countLabel());
  EXPECT_FALSE(sheet->charactersLeft());
  const platform::Rect frame = sheet->sheetView()->convertRectToView(sheet->sheetView()->bounds(), nullptr);
  EXPECT_EQ(frame.size.width, 540);
  EXPECT_NEAR(frame.midX(), window->bounds().midX(), 1);
  EXPECT_TRUE(sheetShows(*sheet->sheetView(), "example.org/guide"));
}

}  // namespace
