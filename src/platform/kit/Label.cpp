#include "platform/kit/Label.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<Label> Label::create(Rect frame) { return make<Label>(frame); }

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
  text_ = text;
  attributed_.reset();
  textChanged();
}

void Label::setAttributedText(const std::optional<AttributedString>& text) {
  attributed_ = text;
  text_ = text ? text->text : std::string();
  textChanged();
}

void Label::setFont(const Font& font) {
  font_ = font;
  textChanged();
}
void Label::setTextColor(const Color& color) {
  textColor_ = color;
  textChanged();
}
void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  textChanged();
}
void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  textChanged();
}
void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  textChanged();
}
void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  textChanged();
}
void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  textChanged();
}
void Label::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(0, lines);
  textChanged();
}
void Label::setAdjustsFontSizeToFitWidth(bool on) {
  adjustsFontSize_ = on;
  textChanged();
}
void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  textChanged();
}
void Label::setShadowColor(std::optional<Color> color) {
  shadowColor_ = color;
  textChanged();
}
void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  textChanged();
}

void Label::textChanged() {
  keptLayouts_.clear();
  keptFittedFont_.reset();
  setNeedsDisplay();
}

const TextLayout& Label::keptLayout(const Font& font, int lines, double width, double maxHeight) const {
  for (const auto& kept : keptLayouts_) {
    if (kept.lines == lines && kept.width == width && kept.maxHeight == maxHeight && kept.font == font) return *kept.layout;
  }
  // A few: the measuring width, the drawn box and the hit test's box of one look.
  constexpr size_t kKept = 4;
  if (keptLayouts_.size() >= kKept) keptLayouts_.erase(keptLayouts_.begin());
  keptLayouts_.push_back({font, lines, width, maxHeight, std::make_unique<TextLayout>(content(), style(font, lines), width, maxHeight)});
  return *keptLayouts_.back().layout;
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
  Size s = keptLayout(font_, numberOfLines_, width, 0).size();
  return {std::ceil(s.width), std::ceil(s.height)};
}

Rect Label::textRectForBoundsLimitedToNumberOfLines(const Rect& bounds, int lines) const {
  Size s = keptLayout(fittedFont(), lines, bounds.size.width, bounds.size.height).size();
  double h = std::min(std::ceil(s.height), bounds.size.height);
  return Rect(bounds.origin.x, bounds.origin.y + (bounds.size.height - h) / 2, bounds.size.width, h);
}

Font Label::fittedFont() const {
  if (!adjustsFontSize_ || text_.empty()) return font_;
  if (keptFittedFont_ && keptFittedFont_->first == bounds().size) return keptFittedFont_->second;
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
  keptFittedFont_.emplace(bounds().size, f);
  return f;
}

std::optional<size_t> Label::characterIndexAtPoint(Point point) const {
  if (text_.empty()) return std::nullopt;
  const Rect rect = shownTextRect();
  return textLayoutInRect(rect).characterIndexAtPoint({point.x - rect.origin.x, point.y - rect.origin.y});
}

std::vector<std::string> Label::shownLines() const {
  if (text_.empty()) return {};
  return textLayoutInRect(shownTextRect()).shownLines();
}

Rect Label::shownTextRect() const { return textRectForBoundsLimitedToNumberOfLines(bounds(), numberOfLines_); }

const TextLayout& Label::textLayoutInRect(const Rect& rect) const {
  return keptLayout(fittedFont(), numberOfLines_, rect.size.width, rect.size.height + 0.5);
}

void Label::drawRect(GraphicsContext& context, const Rect& rect) {
  (void)rect;
  drawTextInRect(context, shownTextRect());
}

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  if (text_.empty()) return;
  // Laid out as the hit test lays it out, so a point finds the character drawn under it.
  const TextLayout& layout = textLayoutInRect(rect);
  if (shadowColor_) {
    context.saveGState();
    context.setShadow(shadowOffset_, 0, *shadowColor_);
    layout.draw(context, rect.origin);
    context.restoreGState();
  } else {
    layout.draw(context, rect.origin);
  }
}

}  // namespace platform
