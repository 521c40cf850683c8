/*
 * Paints the application's navigation bar from the current theme and turns drags on it into
 * delegate calls. create() builds a bar and runs setup(), which can run again after a change of
 * theme or drawing mode: a themed pass takes the previous strip and backdrops off before adding
 * new ones. The progress strip lives outside setup(); it is made on first use and kept until
 * resetProgressBar(). The touch handlers share the last y and the last change of y, cleared when a
 * touch begins and reported when it ends.
 */
#include "app/screens/KTNavigationBar.h"

#include "app/screens/KTDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touch.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Application;
using platform::Color;
using platform::Rect;

namespace {

constexpr double kBarHeight = platform::NavigationBar::kHeight;
// Measured from the bar's top edge, so the backdrops lie above the bar, behind the status bar.
constexpr double kStatusBarOffset = -20;
constexpr double kBlackBackdropWidth = 1024;

bool isPad() { return KTDevice::isPad(); }

// Only an exact match with blackColor() counts; a dark grey, a theme without this colour or no
// theme at all gives false.
bool themeStatusTextIsBlack() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto color = theme ? theme->status_bar_text() : std::nullopt;
  return color && *color == Color::blackColor();
}

}  // namespace

std::shared_ptr<KTNavigationBar> KTNavigationBar::create() {
  return create(Rect(0, 0, platform::Screen::mainScreen().bounds().size.width, kBarHeight));
}

std::shared_ptr<KTNavigationBar> KTNavigationBar::create(const Rect& frame) {
  // The constructor only passes the frame on, so the bar has no picture, strip or backdrops until
  // setup() has run.
  auto bar = make<KTNavigationBar>(frame);
  bar->setup();
  return bar;
}

KTNavigationBar::KTNavigationBar(const Rect& frame) : NavigationBar(frame) {}

void KTNavigationBar::setup() {
  auto& themes = KTThemeManager::sharedManager();
  auto image = themes.currentNavBarImage();
  // No hairline under any bar of this class.
  setShadowImage(nullptr);
  if (drawingMode_ == kDrawingModeBlack) {
    setBackgroundImageForBarMetrics(nullptr);
    setBarTintColor(Color::blackColor());
    // With the pointer cleared, setStatusBarBackgroundHidden() does nothing until a themed setup()
    // makes a new backdrop.
    if (statusBarCustom_) statusBarCustom_->removeFromSuperview();
    statusBarCustom_.reset();
    removeHeaderBar();
    return;
  }
  // Taking the old strip off first keeps repeated calls from stacking strips, and the new one
  // picks up the current theme's picture.
  removeHeaderBar();
  addHeaderBar();
  if (Application::sharedApplication().systemMajorVersion() < 7) {
    setBackgroundImageForBarMetrics(image);
  } else {
    setTranslucent(false);
    setBackgroundImageForBarMetrics(image);
    setupStatusBarBackdrops(image);
    // The default style goes with dark status text. A tablet shows only the black backdrop, where
    // dark text could not be read, so it gets the black style whatever the theme says.
    setBarStyle(themeStatusTextIsBlack() && !isPad() ? platform::BarStyle::Default
                                                     : platform::BarStyle::BlackTranslucent);
  }
  if (auto theme = themes.currentTheme(); theme && theme->navbar_text_main()) setTitleColor(*theme->navbar_text_main());
}

void KTNavigationBar::setupStatusBarBackdrops(const std::shared_ptr<const platform::Image>& image) {
  if (statusBarBlack_) statusBarBlack_->removeFromSuperview();
  if (statusBarCustom_) statusBarCustom_->removeFromSuperview();
  Rect status = Application::sharedApplication().statusBarFrame();
  // The status bar's frame may come with its sides swapped in landscape, so the shorter side is
  // taken as the height: 320 x 20 and 20 x 480 both give 20.
  double h = std::min(status.size.width, status.size.height);
  double screenWidth = platform::Screen::mainScreen().bounds().size.width;
  statusBarCustom_ = platform::View::create(Rect(0, kStatusBarOffset, screenWidth, h));
  if (image) statusBarCustom_->setBackgroundColor(Color::colorWithPatternImage(image));
  statusBarBlack_ = platform::View::create(Rect(0, kStatusBarOffset, kBlackBackdropWidth, h));
  statusBarBlack_->setBackgroundColor(Color::blackColor());
  // The order matters: the themed backdrop goes over the black one, so making it transparent
  // uncovers black. On a tablet the themed view is made but not added, and only black shows.
  addSubview(statusBarBlack_);
  if (!isPad()) addSubview(statusBarCustom_);
}

void KTNavigationBar::setStatusBarBackgroundHidden(bool hidden) {
  if (statusBarCustom_) statusBarCustom_->setAlpha(hidden ? 0 : 1);
}

void KTNavigationBar::addHeaderBar() {
  auto strip = platform::ImageView::create(Rect(0, kBarHeight, frame().size.width, kStripHeight));
  strip->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  if (auto image = KTThemeManager::sharedManager().currentSubBarImage())
    strip->setBackgroundColor(Color::colorWithPatternImage(image));
  setAutoresizingMask(autoresizingMask() | platform::Autoresizing::FlexibleWidth);
  addSubview(strip);
  headerBar_ = strip;
}

void KTNavigationBar::removeHeaderBar() {
  if (headerBar_) headerBar_->removeFromSuperview();
  headerBar_.reset();
}

std::shared_ptr<platform::ImageView> KTNavigationBar::progressBarView() {
  // The fill colour is read only here, so a strip that already exists keeps its colour after a
  // theme change until resetProgressBar() drops it.
  if (!progressBarView_) {
    auto strip = platform::ImageView::create(Rect(0, kBarHeight, kProgressMinimumWidth, kStripHeight));
    strip->setAutoresizingMask(platform::Autoresizing::FlexibleRightMargin | platform::Autoresizing::FlexibleBottomMargin);
    auto theme = KTThemeManager::sharedManager().currentTheme();
    if (theme && theme->navbar_progress_fill()) strip->setBackgroundColor(*theme->navbar_progress_fill());
    strip->setHidden(true);
    strip->setAlpha(0);
    addSubview(strip);
    progressBarView_ = strip;
  }
  return progressBarView_;
}

void KTNavigationBar::setProgressBarPercentage(double fraction) {
  auto strip = progressBarView();
  // A later setup() adds its header strip on top at the same height, so the progress strip is
  // raised again on each update.
  bringSubviewToFront(strip);
  // Both are needed: a new strip starts hidden and transparent, while a faded one is only
  // transparent.
  strip->setAlpha(1);
  strip->setHidden(false);
  Rect f = strip->frame();
  // On a bar 320 wide, 0.5 gives 160, while 0.02 gives 6.4 and is raised to 10.
  f.size.width = std::max(kProgressMinimumWidth, frame().size.width * fraction);
  strip->setFrame(f);
}

void KTNavigationBar::hideProgressBar() {
  // Reads the field, not progressBarView(), so hiding does not create a strip. The animation holds
  // its own reference, so a reset during the fade is harmless to it.
  auto strip = progressBarView_;
  if (!strip) return;
  platform::View::animateWithDuration(kProgressFadeDuration, [strip] { strip->setAlpha(0); });
}

void KTNavigationBar::resetProgressBar() {
  if (progressBarView_) progressBarView_->removeFromSuperview();
  progressBarView_.reset();
}

double KTNavigationBar::titleFontSizeForText(const std::string& text) {
  // Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as
  // two. From system 7 on, 17 units give 18 pt, while 16 or 19 give 20 pt.
  size_t length = platform::utf16Length(text);
  bool shorter = Application::sharedApplication().systemMajorVersion() >= 7 && (length == 17 || length == 18);
  return shorter ? 18 : 20;
}

std::shared_ptr<platform::Label> KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(const std::string& text,
                                                                                     int maxWidth, int drawingMode) {
  auto font = platform::Font::fontWithName("HelveticaNeue", titleFontSizeForText(text));
  platform::Size measured = ktSizeWithFont(text, font);
  auto label = platform::Label::create(Rect(5, 0, measured.width, measured.height));
  label->setNumberOfLines(1);
  label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  // This constrained size replaces the unconstrained one set above, so a long title is cut at
  // maxWidth.
  platform::Size fitted = ktSizeWithFontConstrainedToSize(text, font, platform::Size(maxWidth, 24));
  label->setFrame(Rect(5, 0, fitted.width, fitted.height));
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (theme && theme->navbar_text_main()) label->setTextColor(*theme->navbar_text_main());
  // The drawing mode affects only this flag; font and colour are the same in every mode.
  label->setOpaque(drawingMode == kDrawingModeBlack);
  label->setBackgroundColor(Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setFont(font);
  label->setText(text);
  return label;
}

// Ignores the proposed size. The height includes the strip, which is placed at y = kBarHeight and
// would otherwise fall outside the bar.
platform::Size KTNavigationBar::sizeThatFits(platform::Size) const {
  auto parent = superview();
  double width = parent ? parent->bounds().size.width : frame().size.width;
  return platform::Size(width, kBarHeight + kStripHeight);
}

std::shared_ptr<platform::View> KTNavigationBar::hitTest(platform::Point point, const platform::Event* event) {
  // The default hit test rejects points outside the view's bounds, so the band below is claimed
  // here. For a frame 44 high it covers y from 44 to 46; a hidden or disabled bar does not claim
  // it.
  Rect band(0, frame().size.height, frame().size.width, kStripHeight);
  if (!isHidden() && isUserInteractionEnabled() && band.containsPoint(point)) return shared_from_this();
  return NavigationBar::hitTest(point, event);
}

void KTNavigationBar::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  if (!touches.empty()) lastDragYPosition_ = static_cast<int>(touches.front()->locationInView(this).y);
  // A touch that ends without moving therefore reports 0, not the speed of the previous drag.
  lastVelocity_ = 0;
  if (auto d = dragDelegate()) d->navBarDragBegun();
  NavigationBar::touchesBegan(touches, event);
}

void KTNavigationBar::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
  if (!touches.empty()) {
    double y = touches.front()->locationInView(this).y;
    // A sample at the stored y keeps the previous velocity. Fractions are cut: from a stored 40, y
    // = 43.7 gives velocity 3 and stores 43. Upward moves give negative values.
    if (y != lastDragYPosition_) {
      lastVelocity_ = static_cast<int>(y - lastDragYPosition_);
      lastDragYPosition_ = static_cast<int>(y);
    }
    // For bounds 44 high, y = 60 gives 60 - 46 = 14; any point above the band's lower edge gives
    // 0.
    int outside = std::max(0, static_cast<int>(y - (bounds().size.height + kStripHeight)));
    if (auto d = dragDelegate()) d->draggedOutside(outside);
  }
  NavigationBar::touchesMoved(touches, event);
}

void KTNavigationBar::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  if (auto d = dragDelegate()) d->dragEndedWithVelocity(lastVelocity_);
  NavigationBar::touchesEnded(touches, event);
}

}  // namespace kestroval
