#include "platform/kit/Label.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<Label> Label::create(Rect frame) { return make<Label>(frame); }

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
  text_ = text;
  attributed_.reset();
  setNeedsDisplay();
}

void Label::setAttributedText(const std::optional<AttributedString>& text) {
  attributed_ = text;
  text_ = text ? text->text : std::string();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}
void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}
void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}
void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}
void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}
void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  setNeedsDisplay();
}
void Label::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(0, lines);
  setNeedsDisplay();
}
void Label::setAdjustsFontSizeToFitWidth(bool on) {
  adjustsFontSize_ = on;
  setNeedsDisplay();
}
void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  setNeedsDisplay();
}
void Label::setShadowColor(std::optional<Color> color) {
  shadowColor_ = color;
  setNeedsDisplay();
}
void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  setNeedsDisplay();
}

AttributedString Label::content() const { return attributed_ ? *attributed_ : AttributedString(text_); }

TextStyle Label::style(const Font& font, int lines) const {
  TextStyle s;
  s.font = font;
  s.color = (highlighted_ && highlightedTextColor_) ? *highlightedTextColor_ : textColor_;
  if (!enabled_) s.color = s.color.colorWithAlphaComponent(s.color.alpha() * 0.44);
  s.alignment = alignment_;
  s.lineBreakMode = lineBreakMode_;
  s.numberOfLines = lines;
  return s;
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  double width = numberOfLines_ == 1 ? 0 : (size.width > 0 ? size.width : preferredMaxLayoutWidth_);
  TextLayout layout(content(), style(font_, numberOfLines_), width);
  Size s = layout.size();
  return {std::ceil(s.width), std::ceil(s.height)};
}

Rect Label::textRectForBoundsLimitedToNumberOfLines(const Rect& bounds, int lines) const {
  TextLayout layout(content(), style(fittedFont(), lines), bounds.size.width, bounds.size.height);
  Size s = layout.size();
  double h = std::min(std::ceil(s.height), bounds.size.height);
  return Rect(bounds.origin.x, bounds.origin.y + (bounds.size.height - h) / 2, bounds.size.width, h);
}

Font Label::fittedFont() const {
  if (!adjustsFontSize_ || text_.empty()) return font_;
  double width = bounds().size.width;
  double minimum = minimumScaleFactor_ > 0 ? font_.pointSize() * minimumScaleFactor_ : font_.pointSize() * 0.5;
  // One line shrinks until it fits the width; several lines until all the words fit the box.
  auto fits = [&](const Font& f) {
    if (numberOfLines_ == 1) return TextLayout::sizeOfLine(text_, f).width <= width;
    TextLayout layout(content(), style(f, numberOfLines_), width, bounds().size.height + 0.5);
    return !layout.isTruncated() && layout.size().height <= bounds().size.height + 0.5;
  };
  Font f = font_;
  while (f.pointSize() > minimum && !fits(f)) f = f.fontWithSize(std::max(minimum, f.pointSize() - 0.5));
  return f;
}

std::optional<size_t> Label::characterIndexAtPoint(Point point) const {
  if (text_.empty()) return std::nullopt;
  const Rect rect = textRectForBoundsLimitedToNumberOfLines(bounds(), numberOfLines_);
  return textLayoutInRect(rect)->characterIndexAtPoint({point.x - rect.origin.x, point.y - rect.origin.y});
}

std::unique_ptr<TextLayout> Label::textLayoutInRect(const Rect& rect) const {
  return std::make_unique<TextLayout>(content(), style(fittedFont(), numberOfLines_), rect.size.width, rect.size.height + 0.5);
}

void Label::drawRect(GraphicsContext& context, const Rect& rect) {
  (void)rect;
  drawTextInRect(context, textRectForBoundsLimitedToNumberOfLines(bounds(), numberOfLines_));
}

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  if (text_.empty()) return;
  // Laid out as the hit test lays it out, so a point finds the character drawn under it.
  const auto layout = textLayoutInRect(rect);
  if (shadowColor_) {
    context.saveGState();
    context.setShadow(shadowOffset_, 0, *shadowColor_);
    layout->draw(context, rect.origin);
    context.restoreGState();
  } else {
    layout->draw(context, rect.origin);
  }
}

}  // namespace platform
