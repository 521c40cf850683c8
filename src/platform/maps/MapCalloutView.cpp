/*
 * Builds a callout bubble in two stages. The factory measures the text, picks a width from it,
 * places the labels and the optional accessory in the bubble's upper 48 points and aims the tail
 * at the middle. Drawing then paints the bubble and its tail from the current bounds and tail
 * position, so the tail can be moved later without laying anything out again.
 */
#include "platform/maps/MapCalloutView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"

namespace platform {

std::shared_ptr<MapCalloutView> MapCalloutView::create(const std::string& title, const std::string& subtitle,
                                                      std::shared_ptr<View> accessory, double maxWidth) {
  auto callout = View::make<MapCalloutView>();
  callout->setBackgroundColor(Color::clearColor());
  Font titleFont = Font::boldSystemFontOfSize(15), subtitleFont = Font::systemFontOfSize(12);
  double accessoryWidth = accessory ? accessory->frame().size.width + 8 : 0;
  double textWidth = std::max(TextLayout::sizeOfLine(title, titleFont).width,
                              subtitle.empty() ? 0.0 : TextLayout::sizeOfLine(subtitle, subtitleFont).width);
  // Text 80.3 wide with no accessory gives 81 + 24 = 105, raised to 110. The inner max keeps the
  // clamp's bounds in order when maxWidth is under kMinWidth.
  double width = std::clamp(std::ceil(textWidth) + 24 + accessoryWidth, kMinWidth, std::max(kMinWidth, maxWidth));
  callout->setFrame(Rect(0, 0, width, kHeight + kTailHeight));
  // The accessory's width already counts an 8 point gap: at width 200 with a 30 wide accessory the
  // text ends at 150 and the accessory starts at 160.
  double textRight = width - 12 - accessoryWidth;
  callout->title_ = Label::create(Rect(12, subtitle.empty() ? 13 : 6, textRight - 12, 20));
  callout->title_->setFont(titleFont);
  callout->title_->setText(title);
  callout->addSubview(callout->title_);
  callout->subtitle_ = Label::create(Rect(12, 26, textRight - 12, 16));
  callout->subtitle_->setFont(subtitleFont);
  callout->subtitle_->setTextColor(Color::darkGrayColor());
  callout->subtitle_->setText(subtitle);
  callout->subtitle_->setHidden(subtitle.empty());
  callout->addSubview(callout->subtitle_);
  if (accessory) {
    Size size = accessory->frame().size;
    accessory->setFrame(Rect(width - 10 - size.width, (kHeight - size.height) / 2, size.width, size.height));
    callout->addSubview(accessory);
    callout->accessory_ = accessory;
  }
  callout->tailX_ = width / 2;
  return callout;
}

void MapCalloutView::drawRect(GraphicsContext& context, const Rect&) {
  double w = bounds().size.width;
  // The tail's base reaches 10 to each side, so 14 keeps it 4 points inside the bubble's edges.
  double tail = std::clamp(tailX_, 14.0, w - 14.0);
  context.setShadow({0, 1}, 4, Color::colorWithRGBA(0, 0, 0, 0.35));
  context.setFillColor(Color::whiteColor());
  context.beginPath();
  context.addRoundedRect(Rect(0, 0, w, kHeight), 8);
  context.fillPath();
  context.beginPath();
  // The base starts one point above the bubble's bottom edge, so the two fills overlap and leave
  // no gap.
  context.moveToPoint({tail - kTailHeight, kHeight - 1});
  context.addLineToPoint({tail, kHeight + kTailHeight});
  context.addLineToPoint({tail + kTailHeight, kHeight - 1});
  context.closePath();
  context.fillPath();
}

}  // namespace platform
