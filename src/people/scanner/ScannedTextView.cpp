/*
 * Lays out and fills the panel for codes that start no action. showResult sets the caption, the
 * value and the text to copy, then asks for a layout; layoutSubviews places the parts and ends
 * with the scroll bar, which scrolling also moves through ScrollWatch. sizeThatFits and the layout
 * measure the value with the same helper, so the height the owner reserves agrees with what is
 * drawn.
 */
#include "people/scanner/ScannedTextView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Pasteboard.h"
#include "platform/kit/ScrollView.h"
#include "platform/media/ParsedBarcode.h"

namespace kestroval {

namespace {

constexpr double kInset = 12;
// The caption and the copy button share the first row; the value starts under it.
constexpr double kButtonTop = 8;
constexpr double kButtonHeight = 30;
// 8 + 30 + 6 puts the value 44 below the panel's top.
constexpr double kValueTop = kButtonTop + kButtonHeight + 6;
constexpr double kBottomInset = 10;
constexpr double kScrollBarWidth = 3;

}  // namespace

// The scroll view holds its delegate weakly; the panel keeps this one and is reached weakly from it.
struct ScannedTextView::ScrollWatch : platform::ScrollViewDelegate {
  std::weak_ptr<ScannedTextView> panel;
  void scrollViewDidScroll(platform::ScrollView&) override {
    if (auto shown = panel.lock()) shown->placeScrollBar();
  }
};

std::shared_ptr<ScannedTextView> ScannedTextView::create(platform::Rect frame) {
  auto view = make<ScannedTextView>(frame);
  // Built after construction because build calls shared_from_this, which works only once a
  // shared_ptr owns the view.
  view->build();
  return view;
}

ScannedTextView::ScannedTextView(const platform::Rect& frame) : platform::View(frame) {}

void ScannedTextView::build() {
  setBackgroundColor(platform::Color::colorWithWhite(0.12, 0.88));
  layer().setCornerRadius(8);
  setClipsToBounds(true);
  captionLabel_ = platform::Label::create();
  captionLabel_->setFont(platform::Font::systemFontOfSize(12));
  captionLabel_->setTextColor(platform::Color::colorWithWhite(1, 0.75));
  valueLabel_ = platform::Label::create();
  valueLabel_->setFont(platform::Font::boldSystemFontOfSize(16));
  valueLabel_->setTextColor(platform::Color::whiteColor());
  // Zero lifts the limit on lines, so the label can grow to the whole text.
  valueLabel_->setNumberOfLines(0);
  valueLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  valueScroll_ = platform::ScrollView::create();
  valueScroll_->setBackgroundColor(platform::Color::clearColor());
  valueScroll_->setClipsToBounds(true);
  valueScroll_->addSubview(valueLabel_);
  scrollWatch_ = std::make_shared<ScrollWatch>();
  scrollWatch_->panel = std::static_pointer_cast<ScannedTextView>(shared_from_this());
  valueScroll_->setDelegate(scrollWatch_);
  scrollBar_ = platform::View::create();
  scrollBar_->setBackgroundColor(platform::Color::colorWithWhite(1, 0.5));
  scrollBar_->layer().setCornerRadius(kScrollBarWidth / 2);
  // The bar only indicates; it must not catch touches meant for the panel.
  scrollBar_->setUserInteractionEnabled(false);
  scrollBar_->setHidden(true);
  copyButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  copyButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  copyButton_->setBackgroundColor(platform::Color::fromRGB255(30, 140, 147));
  copyButton_->layer().setCornerRadius(6);
  copyButton_->titleLabel()->setFont(platform::Font::boldSystemFontOfSize(15));
  // The panel owns the button and the button its handler, so a strong capture would keep the panel
  // alive for good.
  std::weak_ptr<ScannedTextView> weak = std::static_pointer_cast<ScannedTextView>(shared_from_this());
  copyButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->copyPressed();
      },
      platform::ControlEvents::TouchUpInside);
  addSubview(captionLabel_);
  addSubview(valueScroll_);
  addSubview(scrollBar_);
  addSubview(copyButton_);
}

void ScannedTextView::showResult(const platform::ParsedBarcode& result) {
  std::string caption, value;
  if (result.kind == platform::BarcodeKind::WiFi) {
    // The network by its name; its password stays out of sight, and its button copies it.
    const bool open = result.password.empty();
    caption = platform::localizedString("SCANNED_WIFI_NETWORK");
    value = result.ssid;
    // An open network has no password to paste, so its name is copied and the button carries the
    // plain title.
    copiedText_ = open ? result.ssid : result.password;
    copyButton_->setTitleForState(platform::localizedString(open ? "SCANNED_COPY" : "SCANNED_COPY_PASSWORD"),
                                  platform::ControlState::Normal);
  } else {
    caption = platform::localizedString("SCANNED_TEXT");
    // Whole, with its own line breaks; a tab reads as a space.
    value = result.text;
    std::replace(value.begin(), value.end(), '\t', ' ');
    // Copied from the original text, so tabs replaced for display survive on the pasteboard.
    copiedText_ = result.text;
    copyButton_->setTitleForState(platform::localizedString("SCANNED_COPY"), platform::ControlState::Normal);
  }
  captionLabel_->setText(caption);
  valueLabel_->setText(value);
  // The previous result may have been left scrolled down.
  valueScroll_->setContentOffset({0, 0});
  setHidden(false);
  // A new title changes the button's width and a new value the content height, so both have to be
  // laid out again.
  setNeedsLayout();
}

void ScannedTextView::copyPressed() {
  // With nothing to copy, the pasteboard keeps what it holds.
  if (copiedText_.empty()) return;
  platform::Pasteboard::generalPasteboard().setString(copiedText_);
  copyButton_->setTitleForState(platform::localizedString("SCANNED_COPIED"), platform::ControlState::Normal);
  // The new title may need another width, which also moves the end of the caption.
  setNeedsLayout();
}

double ScannedTextView::copyButtonWidth() const {
  // As wide as its title needs ("Copy Password" is longer than "Copy"), never narrower than a thumb.
  const double title = copyButton_->titleLabel()->sizeThatFits({1000, kButtonHeight}).width;
  // A title 76.2 wide gives 77 + 24 = 101; one 40 wide gives 64 and is raised to 76.
  return std::max(kCopyButtonWidth, std::ceil(title) + 24);
}

double ScannedTextView::valueHeightForWidth(double width) const {
  if (valueLabel_->text().empty()) return 0;
  // Rounded up so that a fraction of a point does not cut the last line; the very large height
  // leaves the text unbounded downwards.
  return std::ceil(valueLabel_->sizeThatFits({std::max(0.0, width), 100000}).height);
}

platform::Size ScannedTextView::sizeThatFits(platform::Size size) const {
  // Only the width asked for matters. A value 58 high gives 44 + 58 + 10 = 112; one 300 high gives
  // 354, cut to 200, and scrolls.
  const double whole = kValueTop + valueHeightForWidth(size.width - 2 * kInset) + kBottomInset;
  return {size.width, std::min(kMaximumHeight, whole)};
}

void ScannedTextView::layoutSubviews() {
  platform::View::layoutSubviews();
  const platform::Rect b = bounds();
  const double buttonWidth = copyButtonWidth();
  copyButton_->setFrame(platform::Rect(b.size.width - kInset - buttonWidth, kButtonTop, buttonWidth, kButtonHeight));
  // Leaves one inset at the left and one before the button: in a panel 260 wide with a button of
  // 76, the button starts at 172 and the caption runs from 12 to 160.
  captionLabel_->setFrame(platform::Rect(kInset, kButtonTop, std::max(0.0, copyButton_->frame().minX() - 2 * kInset),
                                         kButtonHeight));
  const double textWidth = std::max(0.0, b.size.width - 2 * kInset);
  const double textHeight = valueHeightForWidth(textWidth);
  // The label gets its full height while the scroll view below gets only the room left, 146 in a
  // panel of 200; the difference is what scrolls.
  valueLabel_->setFrame(platform::Rect(0, 0, textWidth, textHeight));
  valueScroll_->setFrame(platform::Rect(kInset, kValueTop, textWidth, std::max(0.0, b.size.height - kValueTop - kBottomInset)));
  valueScroll_->setContentSize({textWidth, textHeight});
  // Comes last because it reads the scroll view's frame and content size set just above.
  placeScrollBar();
}

void ScannedTextView::placeScrollBar() {
  const platform::Rect shown = valueScroll_->frame();
  const double content = valueScroll_->contentSize().height;
  // Half a point of slack hides the bar when only rounding differs. Leaving here also keeps both
  // divisions below away from zero.
  if (content <= shown.size.height + 0.5 || shown.size.height <= 0) {
    scrollBar_->setHidden(true);
    return;
  }
  // As long as the part that shows is of the whole, where that part is.
  const double length = std::max(12.0, shown.size.height * shown.size.height / content);
  const double travel = shown.size.height - length;
  // Clamped so that scrolling past either end does not push the bar off its track.
  const double scrolled = std::clamp(valueScroll_->contentOffset().y / (content - shown.size.height), 0.0, 1.0);
  // The bar lies in the right inset, from 6 to 3 points before the edge, clear of the text that
  // ends 12 before it.
  scrollBar_->setFrame(platform::Rect(bounds().size.width - kScrollBarWidth - 3, shown.minY() + travel * scrolled,
                                      kScrollBarWidth, length));
  scrollBar_->setHidden(false);
}

}  // namespace kestroval
