/*
 * Builds, lays out and draws one icon of a grid and switches its looks. Both factories set the
 * background picture, keep the same picture in buttonImage_ and make the caption label before
 * setting its text, since setCaptionText works on a label that must already exist. Drawing goes
 * through drawRect, which asks backgroundRectForBounds where the current background belongs. The
 * badge replaces that background but is painted from buttonImage_, so the plain picture stays
 * available. Inflating and deflating are mirrored steps guarded by one flag.
 */
#include "home/MenuItemButton.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Touch.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Rect;

namespace {

constexpr double kCaptionGap = 2;
constexpr double kOneLineLimit = 16;
constexpr double kDeleteButtonWidth = 34;
constexpr double kDeleteButtonHeight = 37;
constexpr double kBadgeFontSize = 15;
// Wrapped from the top in the box; the last visible line truncated.
constexpr int kCaptionMeasureOptions = KTStringDrawingUsesLineFragmentOrigin | 32;

// The stretchable badge picture.
std::shared_ptr<const platform::Image> menuItemBadgeImage() {
  auto named = platform::Image::imageNamed("menu-item-badge");
  return named ? named->stretchableImageWithLeftCapWidthTopCapHeight(11, 0) : nullptr;
}

}  // namespace

MenuItemButton::MenuItemButton(const Rect& frame) : Button(frame, platform::ButtonType::Custom) {}

std::shared_ptr<MenuItemButton> MenuItemButton::createWithFrameImageRecordIsInFolderMaxContentWidth(
    Rect frame, std::shared_ptr<const platform::Image> image, std::shared_ptr<const MenuItem> record,
    bool isInFolder, double maxContentWidth) {
  auto button = View::make<MenuItemButton>(frame);
  button->setContentMode(platform::ContentMode::Center);
  button->menuItemAR_ = std::move(record);
  button->isInFolder_ = isInFolder;
  button->setBackgroundImageForState(image, platform::ControlState::Normal);
  button->buttonImage_ = image;
  button->maxContentWidth_ = maxContentWidth;
  double w = button->adjustedLabelWidth();
  // The offset keeps the caption's centre fixed whatever its width: with maxContentWidth 86, w is
  // 80 and x is 10.5 - 21 = -10.5, centre 29.5; with the widest caption, 101, x is -21 and the
  // centre is again 29.5.
  button->makeCaptionLabel((kWidestCaption - w) * 0.5 - 21, image ? image->size().height : 0, w);
  button->setCaptionText(button->menuItemAR_ ? button->menuItemAR_->caption().value_or("") : "");
  button->width_ = static_cast<int>(frame.size.width);
  return button;
}

std::shared_ptr<MenuItemButton> MenuItemButton::createWithFrameImageCaptionIsInFolder(
    Rect frame, std::shared_ptr<const platform::Image> image, const std::string& caption, bool isInFolder) {
  auto button = View::make<MenuItemButton>(frame);
  button->isInFolder_ = isInFolder;
  button->setBackgroundImageForState(image, platform::ControlState::Normal);
  button->buttonImage_ = image;
  button->makeCaptionLabel(-21, image ? image->size().height : 0, kWidestCaption);
  button->setCaptionText(caption);
  button->width_ = static_cast<int>(frame.size.width);
  return button;
}

void MenuItemButton::makeCaptionLabel(double x, double imageHeight, double width) {
  captionLabel_ = platform::Label::create(Rect(x, imageHeight + kCaptionGap, width, kCaptionHeight));
}

double MenuItemButton::adjustedLabelWidth() const {
  // A limit of zero or less means no limit. 86 gives a label 80 wide, and limits above 107 are
  // held at 101.
  if (maxContentWidth_ <= 0 || maxContentWidth_ - 6 > kWidestCaption) return kWidestCaption;
  return maxContentWidth_ - 6;
}

void MenuItemButton::setCaptionText(const std::string& text) {
  auto font = platform::Font::fontWithName("HelveticaNeue-Light", 12);
  captionLabel_->setTextAlignment(platform::TextAlignment::Center);
  captionLabel_->setFont(font);
  captionLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  auto frame = captionLabel_->frame();
  auto measured = ktSizeWithFontConstrainedToSizeWithOptions(
      text, font, {frame.size.width, kCaptionHeight},
      kCaptionMeasureOptions);
  // Text measured up to 16 high gets one line and a label 24 high; taller text keeps the label's
  // frame and wraps to two lines, with the rest truncated.
  if (measured.height > kOneLineLimit) {
    captionLabel_->setNumberOfLines(2);
  } else {
    captionLabel_->setNumberOfLines(1);
    frame.size.height = kOneLineCaptionHeight;
    captionLabel_->setFrame(frame);
  }
  captionLabel_->setBackgroundColor(platform::Color::clearColor());
  captionLabel_->setOpaque(false);
  captionLabel_->setText(text);
  applyCaptionColor();
  setAccessibilityLabel(text);
  if (!captionLabel_->superview()) addSubview(captionLabel_);
}

void MenuItemButton::applyCaptionColor() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto color = theme ? theme->colorNamed(isInFolder_ ? "folder_menu_item_label" : "menu_item_label") : std::nullopt;
  captionLabel_->setTextColor(color.value_or(platform::Color::whiteColor()));
}

void MenuItemButton::setIsInFolder(bool on) {
  isInFolder_ = on;
  if (captionLabel_) applyCaptionColor();
}

// Fits a picture that is narrower in shape than the bounds by height and centres it: 60 x 60 in
// 100 x 50 has r = 1 < 2, so w = 50 and the result starts at x = 25. A picture as wide or wider in
// shape gets the whole bounds, as do a missing picture and zero heights, which would otherwise be
// divided by.
Rect MenuItemButton::backgroundRectForBounds(const Rect& bounds) const {
  auto image = currentBackgroundImage();
  if (image && image->size().height > 0 && bounds.size.height > 0) {
    double r = image->size().width / image->size().height;
    if (r < bounds.size.width / bounds.size.height) {
      double w = r * bounds.size.height;
      return Rect(std::floor((bounds.size.width - w) / 2), 0, w, bounds.size.height);
    }
  }
  return bounds;
}

bool MenuItemButton::pointInside(platform::Point point, const platform::Event* event) const {
  if (platform::Button::pointInside(point, event)) return true;
  // Label frame and point are both in the icon's coordinates, so they compare directly. A hidden
  // or empty caption takes no touches.
  return captionLabel_ && !captionLabel_->isHidden() && !captionLabel_->text().empty() &&
         captionLabel_->frame().containsPoint(point);
}

void MenuItemButton::drawRect(platform::GraphicsContext& context, const Rect&) {
  auto image = currentBackgroundImage();
  if (!image) return;
  // Saving the state confines the pressed look's alpha to this drawing.
  context.saveGState();
  if (isHighlighted()) context.setAlpha(0.6);
  context.drawImage(*image, backgroundRectForBounds(bounds()));
  context.restoreGState();
}

void MenuItemButton::addCounterBadge(const std::string& countText) {
  auto badge = menuItemBadgeImage();
  auto font = platform::Font::boldSystemFontOfSize(kBadgeFontSize);
  // Extra width for the count's text. The badge starts at 40 - a and is a wider than its picture,
  // so its right edge stays put and it grows leftwards: text 19 wide gives a = 10, the badge from
  // x = 30 and the text from 38.5.
  double a = ktSizeWithFont(countText, font).width - 9;
  auto canvas = platform::GraphicsContext::createBitmap({kBadgedWidth, kBadgedHeight},
                                                       platform::Screen::mainScreen().scale());
  int count = 0;
  // std::stoi throws on text without a leading number or out of int range; both count as zero and
  // draw no badge.
  try {
    count = std::stoi(countText);
  } catch (...) {
    count = 0;
  }
  // Even without a badge the picture is redrawn, which clears a badge drawn earlier. It sits at
  // the top here and 3 lower under a badge.
  if (count < 1) {
    if (buttonImage_)
      canvas->drawImage(*buttonImage_, Rect(30 - buttonImage_->size().width / 2, 0, buttonImage_->size().width,
                                            buttonImage_->size().height));
  } else {
    if (buttonImage_)
      canvas->drawImage(*buttonImage_, Rect(30 - buttonImage_->size().width / 2, 3, buttonImage_->size().width,
                                            buttonImage_->size().height));
    canvas->drawImage(*badge, Rect(40 - a, 0, a + badge->size().width, badge->size().height));
    platform::TextStyle style;
    style.font = font;
    style.color = platform::Color::whiteColor();
    platform::TextLayout(countText, style).draw(*canvas, {48.5 - a, 1.5});
  }
  setBackgroundImageForState(canvas->makeImage(), platform::ControlState::Normal);
  auto f = frame();
  // Widens evenly on both sides: a frame 57 wide at x = 10 moves to x = 6 with width 65. At 65
  // already, the shift is zero, so repeated calls do not drift.
  Rect grown(f.origin.x - (kBadgedWidth - f.size.width) / 2, f.origin.y, kBadgedWidth, kBadgedHeight);
  setFrame(grown.integral());
  width_ = static_cast<int>(frame().size.width);
  setNeedsDisplay();
}

void MenuItemButton::inflateMenuItem() {
  // A second call would enlarge the icon again, and one deflate could not undo both.
  if (isInflated_) return;
  disableDance();
  isInflated_ = true;
  View::animateWithDurationDelayOptionsAnimationsCompletion(kInflateDuration, 0, 0, [this] {
    // Growing by 10 on each side keeps the centre: 57 x 57 at (100, 100) becomes 77 x 77 at (90,
    // 90).
    auto f = frame();
    setFrame(Rect(f.origin.x - kInflateBy, f.origin.y - kInflateBy, f.size.width + 2 * kInflateBy,
                  f.size.height + 2 * kInflateBy));
    setAlpha(0.85);
    auto c = captionLabel_->frame();
    // The caption's frame is relative to the icon's origin, which has just moved up and left by
    // 10; the opposite shift keeps the words in place on screen.
    c.origin.x += kInflateBy;
    c.origin.y += kInflateBy;
    captionLabel_->setFrame(c);
  });
}

void MenuItemButton::deflateMenuItem() {
  if (!isInflated_) return;
  isInflated_ = false;
  View::animateWithDurationDelayOptionsAnimationsCompletion(kInflateDuration, 0, 0, [this] {
    auto f = frame();
    setFrame(Rect(f.origin.x + kInflateBy, f.origin.y + kInflateBy, f.size.width - 2 * kInflateBy,
                  f.size.height - 2 * kInflateBy));
    setAlpha(1.0);
    auto c = captionLabel_->frame();
    c.origin.x -= kInflateBy;
    c.origin.y -= kInflateBy;
    captionLabel_->setFrame(c);
  });
}

void MenuItemButton::enableDance() {
  if (isDancing_) return;
  isDancing_ = true;
  enabledDance_ = true;
}

void MenuItemButton::disableDance() {
  isDancing_ = false;
  View::animateWithDurationDelayOptionsAnimationsCompletion(0, 0, platform::AnimationOptions::BeginFromCurrentState,
                                                            [this] {
                                                              for (auto& sub : subviews())
                                                                sub->setTransform(platform::AffineTransform());
                                                            });
}

void MenuItemButton::enableDelete() {
  if (deleteButton_) return;
  deleteButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  deleteButton_->setBackgroundImageForState(platform::Image::imageNamed("close-dialog"), platform::ControlState::Normal);
  auto pressed = platform::Image::imageNamed("ic_overlay_close");
  deleteButton_->setBackgroundImageForState(pressed, platform::ControlState::Highlighted);
  deleteButton_->setBackgroundImageForState(pressed, platform::ControlState::Selected);
  // Provisional; MenuItemOrganizer::danceMenuItemsExcept overwrites the tag with the icon's
  // placement.
  deleteButton_->setTag(1);
  deleteButton_->setAccessibilityLabel("Delete guide");
  // Flexible left and bottom margins keep the button at the top-right corner when inflating
  // resizes the icon.
  deleteButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                     platform::Autoresizing::FlexibleBottomMargin);
  deleteButton_->setFrame(Rect(frame().size.width - kDeleteButtonWidth, -2, kDeleteButtonWidth, kDeleteButtonHeight));
  deleteButton_->setAlpha(0);
  addSubview(deleteButton_);
  auto shown = deleteButton_;
  View::animateWithDuration(0.3, [shown] { shown->setAlpha(1); });
}

void MenuItemButton::disableDelete() {
  if (!deleteButton_) return;
  auto fading = deleteButton_;
  // The fade may outlive the icon, so the completion holds it weakly. shared_from_this needs the
  // icon to be owned by a shared_ptr.
  std::weak_ptr<MenuItemButton> weakSelf = std::static_pointer_cast<MenuItemButton>(shared_from_this());
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.2, 0, platform::AnimationOptions::LayoutSubviews | platform::AnimationOptions::AllowUserInteraction,
      [fading] { fading->setAlpha(0); },
      [fading, weakSelf](bool) {
        fading->removeFromSuperview();
        // Resets the member only if it still holds the button that faded, not another one set
        // meanwhile.
        if (auto self = weakSelf.lock(); self && self->deleteButton_ == fading) self->deleteButton_.reset();
      });
}

int MenuItemButton::compare(const MenuItemButton& other) const {
  if (placement_ < other.placement_) return -1;
  if (placement_ > other.placement_) return 1;
  return 0;
}

void MenuItemButton::setContentView(std::shared_ptr<platform::View> view) {
  // The old content leaves before the new one enters; a null view just clears the place.
  if (contentView_) contentView_->removeFromSuperview();
  contentView_ = std::move(view);
  if (!contentView_) return;
  contentView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  contentView_->setAutoresizesSubviews(true);
  addSubview(contentView_);
}

void MenuItemButton::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
  for (const auto& touch : touches) {
    auto now = touch->locationInView(this);
    auto before = touch->previousLocationInView(this);
    // Only the first touch of the set counts. It is stored before the base class handles the
    // event, so a drag action sent from there reads this movement and not the previous one.
    lastTouchMovement_ = {now.x - before.x, now.y - before.y};
    break;
  }
  Button::touchesMoved(touches, event);
}

}  // namespace kestroval
