#include "platform/kit/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<TextView> TextView::create(Rect frame) { return make<TextView>(frame); }

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
  updateContentSize();
}

void TextView::setText(const std::string& text) {
  text_ = text;
  updateContentSize();
  setNeedsDisplay();
}
void TextView::setFont(const Font& font) {
  font_ = font;
  updateContentSize();
  setNeedsDisplay();
}
void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}
void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}
void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && isFirstResponder()) resignFirstResponder();
}
void TextView::setTextContainerInset(EdgeInsets inset) {
  inset_ = inset;
  updateContentSize();
  setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!editable_ || !window()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!View::becomeFirstResponder()) return false;
  editing_ = true;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  View::resignFirstResponder();
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
  return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
  if (!editing_) return false;
  if (auto d = delegate(); d && !d->textViewShouldChangeTextInRangeReplacementText(*this, range, replacement))
    return false;
  text_ = stringByReplacingCharactersInRange(text_, range, replacement);
  updateContentSize();
  setNeedsDisplay();
  if (auto d = delegate()) d->textViewDidChange(*this);
  if (auto d = delegate()) d->textViewDidChangeSelection(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
  return true;
}

bool TextView::insertText(const std::string& text) { return replace({utf16Length(text_), 0}, text); }

bool TextView::deleteBackward() {
  if (text_.empty()) return false;
  TextRange removed;
  textByDeletingLastCharacter(text_, &removed);
  return replace(removed, "");
}

double TextView::textWidth() const {
  return std::max(0.0, bounds().size.width - inset_.left - inset_.right - 2 * kLinePadding);
}

Size TextView::sizeThatFits(Size size) const {
  double width = std::max(0.0, size.width - inset_.left - inset_.right - 2 * kLinePadding);
  TextStyle style;
  style.font = font_;
  Size text = text_.empty() ? Size{0, font_.lineHeight()} : TextLayout(text_, style, width).size();
  return {size.width, std::ceil(text.height + inset_.top + inset_.bottom)};
}

void TextView::updateContentSize() {
  Size fit = sizeThatFits({bounds().size.width, 0});
  if (fit.width != contentSize().width || fit.height != contentSize().height) setContentSize(fit);
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  updateContentSize();
}

TextRange TextView::selectedRange() const { return {utf16Length(text_), 0}; }

Rect TextView::caretRectForPosition(size_t utf16Position) const {
  TextStyle style;
  style.font = font_;
  const double left = inset_.left + kLinePadding;
  if (text_.empty()) return {left, inset_.top, 2, font_.lineHeight()};
  TextLayout layout(text_, style, textWidth());
  const auto lines = layout.lines();
  if (lines.empty()) return {left, inset_.top, 2, font_.lineHeight()};
  const size_t position = std::min(utf16Position, utf16Length(text_));
  // The line holding the position; past the last line's characters, the last line.
  const LineMetrics* holder = &lines.back();
  for (const auto& line : lines) {
    if (position >= line.range.location && position < line.range.location + line.range.length) {
      holder = &line;
      break;
    }
  }
  double x = holder->rect.origin.x;
  if (position > holder->range.location) {
    auto boxes = layout.rectsForRange({holder->range.location, position - holder->range.location});
    for (const auto& box : boxes) x = std::max(x, box.maxX());
  }
  // A text ending in a line break puts the caret at the start of the empty line below.
  if (position == utf16Length(text_) && text_.back() == '\n' && holder->range.location + holder->range.length <= position &&
      holder->range.length > 0) {
    return {left, inset_.top + holder->rect.maxY(), 2, holder->rect.size.height};
  }
  return {left + x, inset_.top + holder->rect.origin.y, 2, holder->rect.size.height};
}

void TextView::scrollRangeToVisible(TextRange range) {
  // The visible part of the content is what the insets (a keyboard's, say) leave uncovered.
  const Rect caret = caretRectForPosition(range.location + range.length);
  const EdgeInsets insets = contentInset();
  const double top = contentOffset().y + insets.top;
  const double bottom = contentOffset().y + bounds().size.height - insets.bottom;
  double y = contentOffset().y;
  if (caret.maxY() > bottom) y += caret.maxY() - bottom;
  if (caret.minY() < top) y -= top - caret.minY();
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  if (y != contentOffset().y) setContentOffset({contentOffset().x, y});
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (editable_) becomeFirstResponder();
  else View::touchesEnded(touches, event);
}

void TextView::drawRect(GraphicsContext& context, const Rect&) {
  if (text_.empty()) return;
  // Drawn in content coordinates: the bounds' origin is the scroll offset.
  Rect b(0, 0, bounds().size.width, bounds().size.height);
  TextStyle style;
  style.font = font_;
  style.color = textColor_;
  style.alignment = alignment_;
  double x = b.origin.x + inset_.left + kLinePadding;
  double width = std::max(0.0, b.size.width - inset_.left - inset_.right - 2 * kLinePadding);
  TextLayout(text_, style, width).draw(context, {x, b.origin.y + inset_.top});
}

}  // namespace platform
