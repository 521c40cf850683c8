#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "support/ScreenFixture.h"
#include "ui/KTListItemTableViewCell.h"
#include "ui/KTListItemView.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTitleSubtitleView.h"
#include "support/KeptSnapshot.h"

namespace {

using kestroval::KTListItemTableViewCell;
using kestroval::KTListItemView;
using kestroval::KTTitleSubtitleView;
using platform::Color;
using platform::Font;
using platform::Image;
using platform::Rect;
using platform::Size;

std::shared_ptr<const Image> picture(double w, double h) { return Image::imageWithColor(Color::redColor(), {w, h}); }

// Wrapped height of a text as a label with no line limit measures it.
Size measured(const std::string& text, const Font& font, double width) {
  auto label = platform::Label::create();
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setText(text);
  return label->sizeThatFits({width, 0});
}
const Font kTitle = Font::fontWithName("HelveticaNeue-Medium", 16);
const Font kSubtitle = Font::fontWithName("HelveticaNeue", 12);

class ListItemViewTest : public support::ScreenFixture {};

TEST_F(ListItemViewTest, SizeFollowsImagesAndText) {
  struct Case {
    const char* name;
    Size left, inner, outer;  // 0 × 0: no image
    std::string title;
    double width, height;     // expected (the text's own size added where it has text)
  };
  const Case cases[] = {
      {"nothing", {}, {}, {}, "", 16, 51},
      {"left only", {80, 80}, {}, {}, "", 59, 51},
      {"tall right image", {}, {}, {10, 60}, "", 34, 76},
      {"inner and outer", {}, {16, 13}, {9, 14}, "", 16 + 24 + 17, 51},
      {"all three", {20, 20}, {16, 13}, {9, 14}, "", 59 + 24 + 17, 51},
  };
  for (const auto& c : cases) {
    auto view = KTListItemView::create();
    if (c.left.width > 0) view->setLeftImage(picture(c.left.width, c.left.height));
    if (c.inner.width > 0) view->setRightInnerImage(picture(c.inner.width, c.inner.height));
    if (c.outer.width > 0) view->setRightOuterImage(picture(c.outer.width, c.outer.height));
    Size s = view->sizeThatFits({320, 0});
    EXPECT_EQ(s.width, c.width) << c.name;
    EXPECT_EQ(s.height, c.height) << c.name;
  }
}

TEST_F(ListItemViewTest, LongTextGrowsTheRowAndShortTextKeepsFiftyOne) {
  auto view = KTListItemView::create();
  view->setLeftImage(picture(50, 50));
  view->setRightOuterImage(picture(9, 14));
  view->setTitle("Keynote");
  double allowance = 59 + 17;
  Size t = measured("Keynote", kTitle, 320 - allowance);
  EXPECT_EQ(view->sizeThatFits({320, 0}), Size(allowance + t.width, 51));

  std::string longTitle = "The opening keynote of the conference with a panel of speakers from every continent "
                          "and a long question and answer session afterwards";
  std::string longSubtitle = "Hall A, level 2, next to the registration desk";
  view->setTitle(longTitle);
  view->setSubtitle(longSubtitle);
  Size lt = measured(longTitle, kTitle, 320 - allowance), ls = measured(longSubtitle, kSubtitle, 320 - allowance);
  Size s = view->sizeThatFits({320, 0});
  EXPECT_EQ(s.height, lt.height + ls.height + 16);
  EXPECT_GT(s.height, 51);
  EXPECT_LE(s.width, 320);
}

TEST_F(ListItemViewTest, LayoutPlacesThumbnailTextAndRightImages) {
  auto view = KTListItemView::create(Rect(0, 0, 320, 60));
  view->setLeftImage(picture(100, 60));
  view->setRightInnerImage(picture(16, 13));
  view->setRightOuterImage(picture(9, 14));
  view->setTitle("Keynote");
  view->layoutIfNeeded();
  EXPECT_EQ(view->leftImageView()->frame(), Rect(8, 8, 35, 35)) << "whatever the image's own size";
  EXPECT_EQ(view->leftImageView()->layer().cornerRadius(), 8);
  EXPECT_TRUE(view->leftImageView()->clipsToBounds());
  EXPECT_EQ(view->rightOuterImageView()->frame(), Rect(303, 23, 9, 14));
  EXPECT_EQ(view->rightInnerImageView()->frame(), Rect(279, 23.5, 16, 13));
  Size t = measured("Keynote", kTitle, 320 - 8 - 43 - 24 - 17 - 8);
  EXPECT_EQ(view->titleSubtitleView()->frame(), Rect(51, 30 - t.height / 2, t.width, t.height));

  view->setLeftImage(nullptr);
  view->setRightInnerImage(nullptr);
  view->layoutIfNeeded();
  EXPECT_TRUE(view->leftImageView()->isHidden());
  EXPECT_TRUE(view->rightInnerImageView()->isHidden());
  EXPECT_EQ(view->titleSubtitleView()->frame().origin.x, 8);
}

TEST_F(ListItemViewTest, ClearingTheCheckmarkWidensTheTextBlock) {
  auto cell = KTListItemTableViewCell::create();
  cell->setFrame(Rect(0, 0, 320, 80));
  std::string title = "A title long enough to need the whole width of the row and to wrap onto more lines";
  cell->setTitle(title);
  cell->setCheckmarkHidden(false);
  EXPECT_FALSE(cell->checkmarkHidden());
  cell->layoutIfNeeded();
  double checkWidth = KTListItemTableViewCell::checkmarkImage()->size().width;
  double arrowWidth = KTListItemTableViewCell::rightArrowImage()->size().width;
  double offered = 320 - 8 - (checkWidth + 8) - (arrowWidth + 8) - 8;
  EXPECT_EQ(cell->listItemView()->titleSubtitleView()->bounds().size, measured(title, kTitle, offered));
  cell->setCheckmarkHidden(true);
  EXPECT_TRUE(cell->checkmarkHidden());
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->listItemView()->titleSubtitleView()->bounds().size,
            measured(title, kTitle, offered + checkWidth + 8));
}

TEST_F(ListItemViewTest, CellAddsSeparatorsToTheHeight) {
  auto cell = KTListItemTableViewCell::create();
  cell->setTitle("Keynote");
  cell->setSubtitle("Hall A");
  Size shown = cell->sizeThatFits({320, 0});
  EXPECT_EQ(shown.height, 53);
  cell->setTopSeparatorViewHidden(true);
  EXPECT_EQ(cell->sizeThatFits({320, 0}).height, 52);

  cell->setFrame(Rect(0, 0, 320, 52));
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->listItemView()->frame(), Rect(0, 0, 320, 51));
  EXPECT_EQ(cell->bottomSeparatorView()->frame(), Rect(0, 51, 416, 1));
  cell->setTopSeparatorViewHidden(false);
  cell->setFrame(Rect(0, 0, 320, 53));
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->topSeparatorView()->frame(), Rect(0, 0, 416, 1));
  EXPECT_EQ(cell->listItemView()->frame(), Rect(0, 1, 320, 51));
  EXPECT_TRUE(cell->listItemView()->leftImageBackgroundColor().isPattern());
}

TEST_F(ListItemViewTest, SelectingKeepsTheSeparatorPattern) {
  auto cell = KTListItemTableViewCell::create();
  cell->setFrame(Rect(0, 0, 320, 53));
  Color before = cell->topSeparatorView()->color();
  ASSERT_TRUE(before.isPattern());
  cell->topSeparatorView()->setBackgroundColor(Color::clearColor());
  cell->setSelected(true);
  cell->setHighlighted(true);
  EXPECT_EQ(cell->topSeparatorView()->color(), before);
  EXPECT_EQ(cell->bottomSeparatorView()->color(), before);
  EXPECT_TRUE(cell->selectedBackgroundView()->backgroundColor().isPattern());
}

TEST_F(ListItemViewTest, ThemeColoursTheRow) {
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  auto cell = KTListItemTableViewCell::create();
  cell->configureForKTTheme(*theme);
  EXPECT_EQ(cell->titleColor(), theme->row_main_text().value());
  EXPECT_EQ(cell->subtitleColor(), theme->row_sub_text().value());
  EXPECT_EQ(cell->backgroundColor(), theme->row_bgd().value());
  EXPECT_EQ(cell->listItemView()->backgroundColor(), theme->row_bgd().value());
}

TEST_F(ListItemViewTest, TitleBlockMeasuresAndAligns) {
  auto block = KTTitleSubtitleView::create(Rect(0, 0, 200, 100));
  EXPECT_EQ(block->sizeThatFits({200, 100}), Size(0, 0));
  block->layoutIfNeeded();
  EXPECT_TRUE(block->titleLabel()->isHidden());
  EXPECT_TRUE(block->subtitleLabel()->isHidden());

  block->setTitle("Title");
  block->setSubtitle("Subtitle under it");
  Size t = block->titleLabel()->sizeThatFits({200, 100}), s = block->subtitleLabel()->sizeThatFits({200, 100});
  EXPECT_EQ(block->sizeThatFits({200, 100}), Size(std::max(t.width, s.width), t.height + s.height));
  EXPECT_EQ(block->sizeThatFits({20, 100}).width, 20) << "capped at the offered width";

  struct Case { int alignment; double titleY, subtitleY; };
  double h = t.height + s.height;
  const Case cases[] = {{0, 0, t.height},
                        {2, (100 - h) * 0.5, (100 - h) * 0.5 + t.height},
                        {1, 100 - s.height - t.height, 100 - s.height}};
  for (const auto& c : cases) {
    block->setVerticalAlignment(c.alignment);
    block->layoutIfNeeded();
    EXPECT_EQ(block->titleLabel()->frame().origin.y, c.titleY) << c.alignment;
    EXPECT_EQ(block->subtitleLabel()->frame().origin.y, c.subtitleY) << c.alignment;
    EXPECT_EQ(block->titleLabel()->frame().origin.x, 0);
  }

  // Centred in bounds lower than the text: the offset goes negative.
  block->setFrame(Rect(0, 0, 200, 10));
  block->setVerticalAlignment(2);
  block->layoutIfNeeded();
  EXPECT_LT(block->titleLabel()->frame().origin.y, 0);

  // Without a title the subtitle moves to the top.
  block->setTitle("");
  block->setVerticalAlignment(0);
  block->layoutIfNeeded();
  EXPECT_EQ(block->subtitleLabel()->frame().origin.y, 0);
}

TEST_F(ListItemViewTest, SnapshotOfARowWithThumbnailTitleAndSubtitle) {
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  auto cell = KTListItemTableViewCell::create();
  cell->configureForKTTheme(*theme);
  cell->setTitle("Opening keynote");
  cell->setSubtitle("Hall A · 9:00 AM - 10:30 AM");
  auto thumb = Image::imageWithColor(Color::fromRGB255(30, 140, 147), {70, 70}, 2);
  cell->setThumbnailImage(thumb);
  Size s = cell->sizeThatFits({320, 0});
  cell->setFrame(Rect(0, 0, 320, s.height));
  window->addSubview(cell);
  window->layoutIfNeeded();
  auto image = cell->snapshot();
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->writePNG(std::filesystem::path(::testing::TempDir()) / "list-row.png"));
  support::keepSnapshot(*image, "list-row.png");
  auto px = [&](double x, double y) { return image->colorAtPixel(int(x * 2), int(y * 2)); };
  EXPECT_NEAR(px(25, 25).green(), 140 / 255.0, 0.02) << "thumbnail";
  EXPECT_NEAR(px(9, 9).alpha(), 1, 0.02);
  Color bg = theme->row_bgd().value();
  EXPECT_NEAR(px(200, 5).red(), bg.red(), 0.03) << "row background behind the text";
}

}  // namespace

namespace {

TEST_F(ListItemViewTest, OpenRowShowsItsButtonBesideTheSlidContent) {
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  auto cell = KTListItemTableViewCell::create();
  cell->configureForKTTheme(*theme);
  cell->setTitle("Opening keynote");
  cell->setSubtitle("Hall A");
  cell->setFrame(Rect(0, 0, 320, 53));
  cell->setContextMenuState(2);
  window->addSubview(cell);
  window->layoutIfNeeded();
  cell->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  window->layoutIfNeeded();
  EXPECT_EQ(cell->actualContentView()->frame().origin.x, -66);
  auto image = cell->snapshot();
  support::keepSnapshot(*image, "open-row.png");
  Color button = image->colorAtPixel(int(260 * 2), int(10 * 2));
  EXPECT_NEAR(button.red(), 220 / 255.0, 0.02);
  EXPECT_NEAR(button.green(), 78 / 255.0, 0.02);
  cell->setMenuViewHiddenAnimatedCompletionHandler(true, false);
  EXPECT_TRUE(cell->contextMenuView()->isHidden());
}

}  // namespace
