#include "platform/kit/TextView.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<TextView> TextView::create(Rect frame) { return make<TextView>(frame); }

TextView::TextView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
}

void TextView::setText(const std::string& text) {
  text_ = text;
  setNeedsDisplay();
}
void TextView::setFont(const Font& font) {
  font_ = font;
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
  setNeedsDisplay();
  if (auto d = delegate()) d->textViewDidChange(*this);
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

Size TextView::sizeThatFits(Size size) const {
  double width = std::max(0.0, size.width - inset_.left - inset_.right - 2 * kLinePadding);
  TextStyle style;
  style.font = font_;
  Size text = text_.empty() ? Size{0, font_.lineHeight()} : TextLayout(text_, style, width).size();
  return {size.width, std::ceil(text.height + inset_.top + inset_.bottom)};
}

Size TextView::contentSize() const { return sizeThatFits({bounds().size.width, 0}); }

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (editable_) becomeFirstResponder();
  else View::touchesEnded(touches, event);
}

void TextView::drawRect(GraphicsContext& context, const Rect&) {
  if (text_.empty()) return;
  Rect b = bounds();
  TextStyle style;
  style.font = font_;
  style.color = textColor_;
  style.alignment = alignment_;
  double x = b.origin.x + inset_.left + kLinePadding;
  double width = std::max(0.0, b.size.width - inset_.left - inset_.right - 2 * kLinePadding);
  TextLayout(text_, style, width).draw(context, {x, b.origin.y + inset_.top});
}

}  // namespace platform
