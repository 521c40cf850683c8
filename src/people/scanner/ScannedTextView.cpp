#include "people/scanner/ScannedTextView.h"

#include <algorithm>

#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Pasteboard.h"
#include "platform/media/ParsedBarcode.h"

namespace kestroval {

namespace {

constexpr double kInset = 12;

}  // namespace

std::shared_ptr<ScannedTextView> ScannedTextView::create(platform::Rect frame) {
  auto view = make<ScannedTextView>(frame);
  view->build();
  return view;
}

ScannedTextView::ScannedTextView(const platform::Rect& frame) : platform::View(frame) {}

void ScannedTextView::build() {
  setBackgroundColor(platform::Color::colorWithWhite(0.12, 0.88));
  layer().setCornerRadius(8);
  captionLabel_ = platform::Label::create();
  captionLabel_->setFont(platform::Font::systemFontOfSize(12));
  captionLabel_->setTextColor(platform::Color::colorWithWhite(1, 0.75));
  valueLabel_ = platform::Label::create();
  valueLabel_->setFont(platform::Font::boldSystemFontOfSize(16));
  valueLabel_->setTextColor(platform::Color::whiteColor());
  valueLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  copyButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  copyButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  copyButton_->setBackgroundColor(platform::Color::fromRGB255(30, 140, 147));
  copyButton_->layer().setCornerRadius(6);
  copyButton_->titleLabel()->setFont(platform::Font::boldSystemFontOfSize(15));
  std::weak_ptr<ScannedTextView> weak = std::static_pointer_cast<ScannedTextView>(shared_from_this());
  copyButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->copyPressed();
      },
      platform::ControlEvents::TouchUpInside);
  addSubview(captionLabel_);
  addSubview(valueLabel_);
  addSubview(copyButton_);
}

void ScannedTextView::showResult(const platform::ParsedBarcode& result) {
  std::string caption, value;
  if (result.kind == platform::BarcodeKind::WiFi) {
    // The network by its name; its password stays out of sight, and its button copies it.
    const bool open = result.password.empty();
    caption = platform::localizedString("SCANNED_WIFI_NETWORK");
    value = result.ssid;
    copiedText_ = open ? result.ssid : result.password;
    copyButton_->setTitleForState(platform::localizedString(open ? "SCANNED_COPY" : "SCANNED_COPY_PASSWORD"),
                                  platform::ControlState::Normal);
  } else {
    caption = platform::localizedString("SCANNED_TEXT");
    // One line: the breaks of a longer text read as spaces; Copy takes the text as it was.
    value = result.text;
    for (auto& c : value)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    copiedText_ = result.text;
    copyButton_->setTitleForState(platform::localizedString("SCANNED_COPY"), platform::ControlState::Normal);
  }
  captionLabel_->setText(caption);
  valueLabel_->setText(value);
  setHidden(false);
  setNeedsLayout();
}

void ScannedTextView::copyPressed() {
  if (copiedText_.empty()) return;
  platform::Pasteboard::generalPasteboard().setString(copiedText_);
  copyButton_->setTitleForState(platform::localizedString("SCANNED_COPIED"), platform::ControlState::Normal);
}

void ScannedTextView::layoutSubviews() {
  platform::View::layoutSubviews();
  const platform::Rect b = bounds();
  const double buttonHeight = 36;
  // As wide as its title needs ("Copy Password" is longer than "Copy"), never narrower than a thumb.
  const double titleWidth = copyButton_->titleLabel()->sizeThatFits({b.size.width, buttonHeight}).width;
  const double buttonWidth = std::max(kCopyButtonWidth, titleWidth + 24);
  copyButton_->setFrame(platform::Rect(b.size.width - kInset - buttonWidth, (b.size.height - buttonHeight) / 2,
                                       buttonWidth, buttonHeight));
  const double textWidth = std::max(0.0, copyButton_->frame().minX() - 2 * kInset);
  captionLabel_->setFrame(platform::Rect(kInset, 6, textWidth, 16));
  valueLabel_->setFrame(platform::Rect(kInset, 23, textWidth, 22));
}

}  // namespace kestroval
