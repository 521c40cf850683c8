/*
 * A text field that draws its text wrapped while at rest and leaves the single line to the base
 * class. One private helper decides whether wrapping applies and builds the layout; measuring and
 * drawing both go through it, so the height asked for and the lines drawn follow the same rule. A
 * null layout means that the base field's own behaviour is right.
 */
#include "people/cards/CardAddressField.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace kestroval {

namespace {

// Above and below the text, as a borderless field has it.
constexpr double kAddressFieldPadding = 4;

}  // namespace

std::shared_ptr<CardAddressField> CardAddressField::create(const platform::Rect& frame) {
  return platform::View::make<CardAddressField>(frame);
}

CardAddressField::CardAddressField(const platform::Rect& frame) : platform::TextField(frame) {}

// A text exactly as wide as the field still counts as one line. The text measured and wrapped is
// shownText(), what the field displays, while the test for emptiness is on text().
std::unique_ptr<platform::TextLayout> CardAddressField::wrappedTextInWidth(double textWidth) const {
  if (isEditing() || text().empty() || textWidth <= 0) return nullptr;
  const std::string shown = shownText();
  if (platform::TextLayout::sizeOfLine(shown, font()).width <= textWidth) return nullptr;
  platform::TextStyle style;
  style.font = font();
  style.color = textColor();
  style.alignment = textAlignment();
  style.lineBreakMode = platform::LineBreakMode::WordWrap;
  style.numberOfLines = 0;
  return std::make_unique<platform::TextLayout>(shown, style, textWidth);
}

std::unique_ptr<platform::TextLayout> CardAddressField::wrappedText() const {
  return wrappedTextInWidth(textRectForBounds(bounds()).size.width);
}

platform::Size CardAddressField::sizeThatFits(platform::Size size) const {
  const platform::Size line = platform::TextField::sizeThatFits(size);
  const double width = size.width > 0 ? size.width : bounds().size.width;
  // The base class's rectangle is used for a field of the proposed width, so its insets narrow the
  // wrapping just as they do when drawing.
  const auto wrapped = wrappedTextInWidth(textRectForBounds(platform::Rect(0, 0, width, line.height)).size.width);
  if (!wrapped) return line;
  // The height is rounded up so that the last line is not cut: lines of 29.3 points ask for 30 + 4
  // = 34.
  return {size.width, std::max(line.height, std::ceil(wrapped->size().height) + kAddressFieldPadding)};
}

void CardAddressField::drawRect(platform::GraphicsContext& context, const platform::Rect& rect) {
  auto wrapped = wrappedText();
  if (!wrapped) {
    platform::TextField::drawRect(context, rect);
    return;
  }
  // The lines in the middle of the text's rectangle, as the one line would be.
  const platform::Rect text = textRectForBounds(bounds());
  // The clip must not outlast this drawing, hence the saved state. Lines taller than the rectangle
  // get a negative offset and are cut equally above and below.
  context.saveGState();
  context.clipToRect(text);
  wrapped->draw(context, {text.origin.x, text.origin.y + (text.size.height - wrapped->size().height) / 2});
  context.restoreGState();
}

}  // namespace kestroval
