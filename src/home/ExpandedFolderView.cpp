/*
 * Opens a folder inside the home grid and closes it again, using still pictures of the menu in
 * place of its live views. The first layout pass that finds the button and the parent menu
 * computes the geometry, cuts a snapshot in two, builds the panel behind the halves and animates
 * them apart. closeFolder plays the way back, then tells the delegate and removes the view.
 * folderAnimationEnded_ is shared by both directions and keeps a close from starting while either
 * animation runs. The parent menu must be set before layout, or nothing opens.
 */
#include "home/ExpandedFolderView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "home/ExpandedFolderViewDelegate.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTPageControl.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Point;
using platform::Rect;

namespace {

constexpr double kCutBelowIcon = 5;
constexpr double kFolderPanelPadding = 40;
constexpr double kFolderTitleArea = 35;
constexpr double kFolderBottomGap = 10;
constexpr double kFolderArrowHeight = 25;
constexpr double kFolderPageDotsHeight = 8;
constexpr double kFolderShadeAlpha = 0.6;
const Point kFolderIconMargin{8, 5};

// The fallback is used both when there is no current theme and when the theme lacks the named
// colour.
platform::Color folderColor(const char* name, platform::Color fallback) {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  return theme ? theme->colorNamed(name).value_or(fallback) : fallback;
}

// The part of a picture from y, height points high, as a picture of its own.
std::shared_ptr<platform::Image> stripOf(const platform::Image& whole, double y, double width, double height) {
  // The canvas is at least one point high, so a cut at the very bottom still gives a valid bitmap.
  // Drawing the whole picture shifted up by y puts the wanted strip at the top, and the canvas
  // edges crop the rest.
  auto canvas = platform::GraphicsContext::createBitmap({width, std::max(1.0, height)}, whole.scale());
  canvas->drawImage(whole, Rect(0, -y, whole.size().width, whole.size().height));
  return canvas->makeImage();
}

// Builds one half of the frozen menu as a button, so that a touch on it can close the folder, and
// hands its shade back through the reference for the animations. The shade starts invisible and
// takes no touches itself, since it covers the button and would otherwise swallow them.
std::shared_ptr<platform::Button> stillPart(const std::shared_ptr<platform::Image>& picture, Rect frame,
                                            std::shared_ptr<platform::View>& shade, int shadeTag) {
  auto part = platform::Button::create(frame);
  part->setBackgroundImageForState(picture, platform::ControlState::Normal);
  part->setOpaque(true);
  // Keeps the picture from dimming under a finger, which would show that it is a button and not
  // the menu.
  part->setAdjustsImageWhenHighlighted(false);
  shade = platform::View::create(Rect(0, 0, frame.size.width, frame.size.height));
  shade->setTag(shadeTag);
  shade->setBackgroundColor(folderColor("app_bgd", platform::Color::blackColor()));
  shade->setOpaque(false);
  shade->setAlpha(0);
  shade->setUserInteractionEnabled(false);
  part->addSubview(shade);
  return part;
}

std::shared_ptr<platform::View> lineView(Rect frame, const char* colorName) {
  auto line = platform::View::create(frame);
  line->setBackgroundColor(folderColor(colorName, platform::Color::grayColor()));
  line->setOpaque(false);
  return line;
}

// A negative dy moves the view up; both animations rely on that.
void moveViewDown(platform::View& view, double dy) {
  auto f = view.frame();
  f.origin.y += dy;
  view.setFrame(f);
}

}  // namespace

// Example with 4 rows, 4 columns, placement 22, iconY 300, 10 children, row height 90 and view
// height 480. The column is (22 % 16) % 4 = 2 and the cut 300 + 50 + 4 + 5 = 359. Ten children
// need three rows, capped at two, so the height is 180 + 40 = 220. The shift is 359 + 220 - 480 +
// 10 = 109, and the pages are 17 / 8 = 2.
ExpandedFolderView::Geometry ExpandedFolderView::geometryFor(int rows, int columns, int placement, double iconY,
                                                              size_t childCount, double rowHeight,
                                                              double viewHeight) {
  Geometry g;
  // At least 1 here and for the columns, because both are divisors below.
  int perPage = std::max(1, rows * columns);
  int cols = std::max(1, columns);
  g.column = (placement % perPage) % cols;
  g.cutLine = iconY + kIconHeight + kLabelPaddingTop + kCutBelowIcon;
  int folderRows = std::min(2, static_cast<int>((childCount + cols - 1) / cols));
  g.height = rowHeight * folderRows + kFolderPanelPadding;
  g.upwardShift = std::max(0.0, g.cutLine + g.height - viewHeight + kFolderBottomGap);
  // Rounds up to pages of two rows each. An empty folder would give 0 and still gets one page.
  g.pages = std::max(1, static_cast<int>((childCount + 2 * cols - 1) / (2 * cols)));
  return g;
}

// Rounds to the nearest page, so the dot changes halfway through a swipe: at width 320, offset 159
// is page 0 and 160 is page 1. A width of zero gives page 0 and avoids the division.
int ExpandedFolderView::pageForOffset(double offsetX, double pageWidth) {
  if (pageWidth <= 0) return 0;
  return static_cast<int>(std::floor((offsetX * 2 + pageWidth) / (pageWidth * 2)));
}

ExpandedFolderView::ExpandedFolderView(const Rect& frame) : View(frame) {
  // The cast drops any fraction of the width. The folder view's frame and the dots' page
  // calculation both use this value, so they agree on where a page ends.
  pageWidth_ = static_cast<unsigned>(frame.size.width);
}

std::shared_ptr<ExpandedFolderView> ExpandedFolderView::initWithFrameMenuItemButtonPageMargin(
    Rect frame, std::shared_ptr<MenuItemButton> button, Point pageMargin) {
  auto folder = View::make<ExpandedFolderView>(frame);
  folder->itemButton_ = button;
  folder->pageMargin_ = pageMargin;
  return folder;
}

void ExpandedFolderView::layoutSubviews() {
  View::layoutSubviews();
  // Every layout pass of the menu reaches here; the folder opens (and saves the grid aside) only once.
  if (hasOpened_) return;
  // If the button is gone, or the call returns early for want of a menu, hasOpened_ stays false
  // and a later layout pass tries again.
  if (auto button = itemButton_.lock()) expandFolderWithMenuItemButton(*button);
}

void ExpandedFolderView::expandFolderWithMenuItemButton(MenuItemButton& button) {
  auto menu = parent_.lock();
  if (hasOpened_ || !menu || !button.menuItemAR()) return;
  // Set before any building, so that a layout pass caused by the work below cannot open the folder
  // a second time.
  hasOpened_ = true;
  auto grid = menu->scrollView();
  // Rows and columns are those of the home grid with its own margin, because the button's
  // placement is counted in that grid.
  const Point homeMargin = MenuViewController::kGridMargin;
  int rows = MenuViewController::numberOfRowsPerPageWithViewMargin(*grid, homeMargin);
  int columns = MenuViewController::numberOfColumnsPerPageWithViewMargin(*grid, homeMargin);
  auto children = menu->menuItemsWithParent(std::to_string(button.menuItemAR()->id));
  auto superview = button.superview();
  // The icon's frame is in its superview's coordinates, which may be scrolled, while the cut is
  // made in this view's coordinates.
  double iconY = superview ? superview->convertPointToView(button.frame().origin, this).y : button.frame().origin.y;
  double viewHeight = bounds().size.height;
  double width = bounds().size.width;
  geometry_ = geometryFor(rows, columns, button.placement(), iconY, children.size(),
                          MenuViewController::rowHeightForPageWithViewMargin(*this, {0, 0}), viewHeight);
  double P = geometry_.cutLine;
  double H = geometry_.height;
  double U = geometry_.upwardShift;
  int N = geometry_.pages;

  // Still pictures of the menu as it is now, cut at P.
  std::shared_ptr<platform::Image> whole = menu->view()->snapshot(platform::Screen::mainScreen().scale());
  auto upperPicture = stripOf(*whole, 0, width, P);
  auto lowerPicture = stripOf(*whole, P, width, viewHeight - P);

  // The buttons belong to this view, so a strong pointer in their action would form a cycle and
  // keep the view alive.
  std::weak_ptr<ExpandedFolderView> weakSelf = std::static_pointer_cast<ExpandedFolderView>(shared_from_this());
  auto closeOnTouch = [weakSelf](platform::Control&) {
    if (auto self = weakSelf.lock()) self->closeFolder();
  };
  upperPart_ = stillPart(upperPicture, Rect(0, 0, width, P), upperShade_, kUpperShadeTag);
  upperPart_->setTag(kUpperPartTag);
  upperPart_->addTargetActionForControlEvents(closeOnTouch, platform::ControlEvents::TouchDown);
  auto lowerButton = stillPart(lowerPicture, Rect(0, 0, width, viewHeight - P), lowerShade_, kLowerShadeTag);
  lowerButton->addTargetActionForControlEvents(closeOnTouch, platform::ControlEvents::TouchDown);
  // A scroll view, so that the opening animation can also slide the picture inside its frame.
  lowerPart_ = platform::ScrollView::create(Rect(0, P, width, viewHeight - P));
  lowerPart_->setTag(kLowerPartTag);
  lowerPart_->addSubview(lowerButton);

  folderView_ = platform::ScrollView::create(
      Rect(0, std::floor(P + kFolderTitleArea), pageWidth_, std::floor(H - kFolderTitleArea)));
  folderView_->setClipsToBounds(false);
  folderView_->setDelegate(weakSelf);
  // The icons per page must match the two rows per page that geometryFor used for N; otherwise
  // icons would land on pages outside the content size.
  menu->layoutMenuItemsInViewWithMarginIconsPerPage(children, folderView_, kFolderIconMargin, 2 * std::max(1, columns));
  // Grows H until the lowest icon fits with its caption, which is added to the icon's frame, and
  // the padding. From H = 220, an icon at y 120, 50 high with a caption of 36, gives 120 + 50 + 36
  // + 40 = 246.
  for (const auto& sub : folderView_->subviews()) {
    double caption = 0;
    if (auto icon = std::dynamic_pointer_cast<MenuItemButton>(sub)) caption = icon->captionLabel()->frame().size.height;
    H = std::max(H, sub->frame().origin.y + sub->frame().size.height + caption + kFolderPanelPadding);
  }
  auto folderBackground = folderColor("folder_bgd", platform::Color(0.15, 0.15, 0.15, 1));
  auto fv = folderView_->frame();
  // The frame was made from the first estimate of H and now takes the grown one: 246 - 35 = 211.
  fv.size.height = H - kFolderTitleArea;
  folderView_->setFrame(fv);
  folderView_->setOpaque(true);
  folderView_->setBackgroundColor(folderBackground);
  setBackgroundColor(folderBackground);
  folderView_->setPagingEnabled(true);
  folderView_->setShowsHorizontalScrollIndicator(false);
  folderView_->setShowsVerticalScrollIndicator(false);
  folderView_->setScrollsToTop(false);
  folderView_->setContentSize({fv.size.width * N, fv.size.height});

  titleLabel_ = platform::Label::create(Rect(24, std::floor(P + 10), fv.size.width - 48, 18));
  titleLabel_->setTag(kTitleTag);
  titleLabel_->setTextAlignment(platform::TextAlignment::Left);
  titleLabel_->setTextColor(folderColor("folder_title", platform::Color::whiteColor()));
  titleLabel_->setText(button.menuItemAR()->name.value_or(""));
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 14));
  // A long title may shrink from 14 to 12 points before its tail is cut off.
  titleLabel_->setMinimumScaleFactor(12.0 / 14.0);
  titleLabel_->setBackgroundColor(platform::Color::clearColor());

  pageControl_ = KTPageControl::create(Rect(fv.origin.x, fv.origin.y, fv.size.width, kFolderPageDotsHeight));
  pageControl_->setNumberOfPages(N);
  pageControl_->setAlpha(0);
  pageControl_->setHidden(N == 1);
  // The folder's own dot colours: the home's light dots would not show on the folder's light panel.
  pageControl_->setPageIndicatorTintColor(folderColor("folder_paging_indicator_default", platform::Color::grayColor()));
  pageControl_->setCurrentPageIndicatorTintColor(folderColor("folder_paging_indicator_selected", platform::Color::darkGrayColor()));

  keyline_ = lineView(Rect(16, std::floor(P + 34), fv.size.width - 32, 1), "folder_keyline");
  keyline_->setTag(kKeylineTag);
  auto upperBorder = lineView(Rect(0, P, fv.size.width * N, 1), "folder_border");
  // Placed so that it ends just above the lower picture once open. With P 359, H 246 and U 109 it
  // moves to 359 + 246 + 7 - 109 = 503, and the picture's top to 504.
  auto lowerBorder = lineView(Rect(0, fv.origin.y + fv.size.height + 7, fv.size.width * N, 1), "folder_border");

  double w = MenuViewController::columnWidthForPageWithViewMargin(*this, pageMargin_);
  Point notchCenter{(geometry_.column + 0.5) * w + 3 + (w - kIconWidth) / 2, 0};
  auto notch = platform::ImageView::create();
  notch->setImage(arrowImageWithHeightColorStrokeColor(kFolderArrowHeight, folderBackground,
                                                       folderColor("folder_border", platform::Color::grayColor())));
  notch->setTag(kNotchTag);
  auto notchSize = notch->image() ? notch->image()->size() : platform::Size{kFolderArrowHeight, kFolderArrowHeight};
  notch->setFrame(Rect(0, 0, notchSize.width, notchSize.height));
  // Puts the notch's bottom edge one point below the cut, where it covers the border line: at a
  // height of 25 the centre is 359 - 12.5 + 1 = 347.5 and the bottom 360.
  notchCenter.y = P - notchSize.height / 2 + 1;
  notch->setCenter(notchCenter);
  auto secondArrow = platform::ImageView::create(Rect(0, 0, notchSize.width, notchSize.height));
  secondArrow->setImage(arrowImageWithHeightColorStrokeColor(
      kFolderArrowHeight, folderColor("app_bgd", platform::Color::blackColor()), platform::Color::clearColor()));
  secondArrow->setTag(kSecondArrowTag);
  secondArrow->setCenter(notchCenter);

  // The order sets what covers what. The panel's views go in first, so the two pictures hide them
  // until they part. The second arrow lies over the notch at the start and under the lower
  // picture, where it ends up.
  addSubview(keyline_);
  addSubview(upperBorder);
  addSubview(lowerBorder);
  addSubview(titleLabel_);
  addSubview(folderView_);
  addSubview(pageControl_);
  upperPart_->addSubview(notch);
  addSubview(upperPart_);
  addSubview(secondArrow);
  addSubview(lowerPart_);

  folderAnimationEnded_ = false;
  // The lower picture makes room for the panel and the dots, less what the upper part gives by
  // moving up: 246 + 8 - 109 = 145.
  double lowerDrop = H + kFolderPageDotsHeight - U;
  // The dots start at the top of the folder view and end 6 points above its bottom edge after the
  // shift: 211 - 6 - 109 = 96 down.
  double dotsDrop = fv.size.height - 6 - U;
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      kAnimationDuration, 0, platform::AnimationOptions::CurveEaseInOut,
      [=, this] {
        for (auto* moved : {static_cast<View*>(upperPart_.get()), static_cast<View*>(titleLabel_.get()),
                            static_cast<View*>(keyline_.get()), static_cast<View*>(upperBorder.get()),
                            static_cast<View*>(lowerBorder.get()), static_cast<View*>(folderView_.get())})
          moveViewDown(*moved, -U);
        upperShade_->setAlpha(kFolderShadeAlpha);
        lowerShade_->setAlpha(kFolderShadeAlpha);
        moveViewDown(*lowerPart_, lowerDrop);
        // Scrolls the lower picture by the label height, which hides its top strip, where the
        // folder icon's caption was cut off.
        lowerPart_->setContentOffset({0, kLabelHeight});
        moveViewDown(*pageControl_, dotsDrop);
        pageControl_->setAlpha(1);
        // The arrow travels with the lower picture and stops with its top at that picture's edge,
        // uncovering the notch.
        secondArrow->setCenter({secondArrow->center().x, lowerPart_->frame().origin.y + notchSize.height / 2});
      },
      [weakSelf](bool) {
        auto self = weakSelf.lock();
        if (!self) return;
        // From here on closeFolder is accepted. The flag is set before the delegate is called, so
        // the delegate may close the folder at once.
        self->folderAnimationEnded_ = true;
        if (auto d = self->delegate_.lock()) d->folderFinishedOpening(*self);
      });
}

// Does nothing without a menu, before the folder is built, or while it is still opening or
// closing, so repeated touches start only one close.
void ExpandedFolderView::closeFolder() {
  auto menu = parent_.lock();
  if (!menu || !folderView_ || !folderAnimationEnded_) return;
  // The organizer goes back to working on the home grid, with swiping allowed, before the panel
  // starts to disappear.
  if (auto organizer = menu->menuItemOrganizer()) {
    organizer->popAndDeleteMenuItems();
    organizer->setCanvasView(menu->scrollView());
    organizer->setAllowSwipe(true);
  }
  // Blocks touches on the whole menu during the close; this view does not turn them on again.
  menu->view()->setUserInteractionEnabled(false);
  folderAnimationEnded_ = false;
  double P = geometry_.cutLine;
  std::weak_ptr<ExpandedFolderView> weakSelf = std::static_pointer_cast<ExpandedFolderView>(shared_from_this());
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      kAnimationDuration, 0,
      platform::AnimationOptions::BeginFromCurrentState | platform::AnimationOptions::CurveEaseInOut,
      [this, P] {
        auto f = upperPart_->frame();
        f.origin.y = 0;
        upperPart_->setFrame(f);
        auto l = lowerPart_->frame();
        // The upper part's height equals P, so the two pictures meet again at the cut whatever the
        // shift was.
        l.origin.y = upperPart_->frame().size.height;
        lowerPart_->setFrame(l);
        // The distance from the cut to the folder view, negative if the panel had moved up past
        // it. Opened at 394 and shifted by 109, it is 285 - 359 = -74, so the views move 74 down
        // and the folder view ends on the cut.
        double rise = folderView_->frame().origin.y - P;
        moveViewDown(*folderView_, -rise);
        moveViewDown(*titleLabel_, -rise);
        moveViewDown(*keyline_, -rise);
        upperShade_->setAlpha(0);
        lowerShade_->setAlpha(0);
        pageControl_->setAlpha(0);
        moveViewDown(*pageControl_, -folderView_->frame().size.height);
        if (auto arrow = viewWithTag(kSecondArrowTag)) {
          auto a = arrow->frame();
          a.origin.y = P - a.size.height;
          arrow->setFrame(a);
        }
      },
      [weakSelf](bool) {
        // This strong pointer keeps the view alive to the end of the block, even if the delegate
        // or the removal drops the last other owner.
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto notch = std::dynamic_pointer_cast<platform::ImageView>(self->viewWithTag(kNotchTag)))
          notch->setImage(arrowImageWithHeightColorStrokeColor(
              kFolderArrowHeight, folderColor("folder_bgd", platform::Color(0.15, 0.15, 0.15, 1)),
              platform::Color::clearColor()));
        self->folderAnimationEnded_ = true;
        // The delegate hears of the close while the view is still in the menu and its folder view
        // still exists; both go right after.
        if (auto d = self->delegate_.lock()) d->folderFinishedClosing(*self);
        self->removeFromSuperview();
        self->folderView_.reset();
      });
}

void ExpandedFolderView::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // The folder view gets its delegate before the dots are made, so a scroll callback during the
  // building can find none.
  if (pageControl_) pageControl_->setCurrentPage(pageForOffset(scrollView.contentOffset().x, pageWidth_));
}

}  // namespace kestroval
