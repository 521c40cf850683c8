/*
 * Implements a single-line text control whose text is stored as UTF-8 while edit ranges are
 * counted in UTF-16 units. Becoming first responder turns editing on and resigning turns it off;
 * the delegate can refuse either. Insertions, deletions and clearing during editing all pass
 * through replace, which asks the delegate, changes the text, then sends the control event and the
 * notification. Drawing and layout share showsView and textRectForBounds, so side views and text
 * agree on the space each takes.
 */
#include "platform/kit/TextField.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Window.h"

namespace platform {

std::string textByDeletingLastCharacter(const std::string& text, TextRange* removed) {
  if (text.empty()) {
    if (removed) *removed = {0, 0};
    return text;
  }
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For "aé", bytes 61 C3
  // A9, it goes from index 2 to 1, and the removed range is {1, 1}. A four-byte character gives a
  // range of length 2.
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  if (removed) {
    size_t start = byteToUtf16Offset(text, i);
    *removed = {start, utf16Length(text) - start};
  }
  return text.substr(0, i);
}

std::shared_ptr<TextField> TextField::create(Rect frame) { return make<TextField>(frame); }

TextField::TextField(const Rect& frame) : Control(frame) {
  setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

void TextField::setText(const std::string& text) {
  // Sets the text silently: no delegate question, control event or notification, unlike changes
  // that go through replace.
  text_ = text;
  setNeedsDisplay();
}
void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  setNeedsDisplay();
}
void TextField::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}
void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}
void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}
void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  // White is filled in only when no background was chosen, so a colour set earlier survives the
  // change of style.
  if (style == TextBorderStyle::RoundedRect && backgroundColor().isClear()) setBackgroundColor(Color::whiteColor());
  setNeedsDisplay();
}
std::string TextField::shownText() const {
  if (!traits_.secureTextEntry) return text_;
  std::string masked;
  // Counts UTF-16 units and not bytes, so "é", two bytes long, shows one bullet.
  for (size_t i = 0; i < utf16Length(text_); ++i) masked += "\xE2\x80\xA2";
  return masked;
}

void TextField::setSecureTextEntry(bool on) {
  traits_.secureTextEntry = on;
  setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  if (leftView_) leftView_->removeFromSuperview();
  // The new view's visibility is settled in layoutSubviews. With the default mode Never it stays
  // hidden until a mode is set.
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
  setNeedsLayout();
}
void TextField::setRightView(std::shared_ptr<View> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  setNeedsLayout();
}
void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  setNeedsLayout();
}
void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  setNeedsLayout();
}

bool TextField::showsView(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  // Delegate calls and event handlers below may drop the last outside reference to the field; this
  // one keeps it alive until the method returns.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // Nothing has been changed yet, so a refusal by the base class leaves the field as it was.
  if (!Control::becomeFirstResponder()) return false;
  // Set before the event, the delegate call and the notification, so that handlers already see
  // isEditing() as true and may insert text.
  editing_ = true;
  if (clearsOnBeginEditing_) text_.clear();
  setNeedsLayout();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingDidBegin);
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, this);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  // A refusal leaves the field first responder and still editing.
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  Control::resignFirstResponder();
  // Cleared before the callbacks, so replace turns down edits made from them. The redraw then
  // switches a long text from showing its end to showing its start with an ellipsis.
  editing_ = false;
  setNeedsLayout();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingDidEnd);
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, this);
  return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
  if (!editing_) return false;
  // Asked while text_ still holds the old text, so the delegate can work out the result from the
  // range and the replacement.
  if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRangeReplacementString(*this, range, replacement))
    return false;
  text_ = stringByReplacingCharactersInRange(text_, range, replacement);
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingChanged);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
  return true;
}

// There is no caret: text goes in at the end, as an empty range there. For "ab" the range is {2,
// 0}.
bool TextField::insertText(const std::string& text) { return replace({utf16Length(text_), 0}, text); }

bool TextField::deleteBackward() {
  if (text_.empty()) return false;
  TextRange removed;
  // Called just for the range; the shortened string is dropped because replace makes the change
  // itself once the delegate agrees.
  textByDeletingLastCharacter(text_, &removed);
  return replace(removed, "");
}

void TextField::pressReturnKey() {
  if (!editing_) return;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
  // Read before the event is sent, so handlers that remove themselves during it still count.
  // Without any handler the field goes on editing; with one, the delegate may still refuse the
  // end.
  bool handled = (allControlEvents() & ControlEvents::EditingDidEndOnExit) != 0;
  sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
  if (handled) resignFirstResponder();
}

bool TextField::clearText() {
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  // While editing, the delegate is asked twice: here about clearing and in replace about the
  // change of characters. Outside editing the text is emptied without an event or notification.
  if (editing_) return replace({0, utf16Length(text_)}, "");
  text_.clear();
  setNeedsDisplay();
  return true;
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  auto keep = shared_from_this();
  Control::touchesEnded(touches, event);
  // Editing starts only if the finger lifts inside the field; a touch dragged out of it does
  // nothing here.
  if (!touches.empty() && isEnabled() && bounds().containsPoint(touches.front()->locationInView(this)))
    becomeFirstResponder();
}

Rect TextField::textRectForBounds(const Rect& b) const {
  double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
  Rect r = b.insetBy(inset, 0);
  // A shown left view replaces the border inset on its side. For a bordered field 200 wide, the
  // text spans 7 to 193; a left view of 30 moves the start to 30 and keeps the end at 193.
  if (leftView_ && showsView(leftViewMode_)) {
    double w = leftView_->frame().size.width;
    r.origin.x = b.origin.x + w;
    r.size.width -= w - inset;
  }
  // Here the inset stays as a gap: a right view of 20 ends the text at 173, while the view itself
  // starts at 180.
  if (rightView_ && showsView(rightViewMode_)) r.size.width -= rightView_->frame().size.width;
  r.size.width = std::max(0.0, r.size.width);
  return r;
}

Size TextField::sizeThatFits(Size size) const {
  // The offered width is taken whole; only the height comes from the font. A line height of 20.3
  // gives 33 in the rounded style and 25 in the others.
  double h = std::ceil(font_.lineHeight()) + (borderStyle_ == TextBorderStyle::RoundedRect ? 12 : 4);
  return {size.width, h};
}

void TextField::layoutSubviews() {
  Rect b = bounds();
  if (leftView_) {
    leftView_->setHidden(!showsView(leftViewMode_));
    Rect f = leftView_->frame();
    // Side views keep their own size and are just moved to the edge and centred vertically.
    leftView_->setFrame(Rect(b.origin.x, b.midY() - f.size.height / 2, f.size.width, f.size.height));
  }
  if (rightView_) {
    rightView_->setHidden(!showsView(rightViewMode_));
    Rect f = rightView_->frame();
    rightView_->setFrame(Rect(b.maxX() - f.size.width, b.midY() - f.size.height / 2, f.size.width, f.size.height));
  }
}

namespace {
constexpr double kRoundedCornerRadius = 5;
}

// The rounded style's white fill stays inside its rounded border: no square corners over the parent.
double TextField::backgroundCornerRadius() const {
  return borderStyle_ == TextBorderStyle::RoundedRect ? kRoundedCornerRadius : 0;
}

void TextField::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  switch (borderStyle_) {
    case TextBorderStyle::None: break;
    case TextBorderStyle::Line:
      context.setStrokeColor(Color::blackColor());
      context.setLineWidth(1);
      context.strokeRect(b.insetBy(0.5, 0.5));
      break;
    case TextBorderStyle::Bezel:
      context.setStrokeColor(Color::colorWithWhite(0.5, 1));
      context.setLineWidth(1);
      context.strokeRect(b.insetBy(0.5, 0.5));
      break;
    case TextBorderStyle::RoundedRect:
      context.setStrokeColor(Color::colorWithWhite(0.8, 1));
      context.setLineWidth(1);
      context.beginPath();
      // The path runs half a point inside the bounds so that the 1-point stroke is not cut off.
      // The radius shrinks by the same half, making the stroke's outer edge match the background's
      // corner radius of 5.
      context.addRoundedRect(b.insetBy(0.5, 0.5), kRoundedCornerRadius - 0.5);
      context.strokePath();
      break;
  }
  ShownLine line = shownLine();
  if (!line.layout) return;
  // Saved and restored so that the clip to the text rectangle does not affect later drawing.
  context.saveGState();
  context.clipToRect(textRectForBounds(b));
  line.layout->draw(context, line.origin);
  context.restoreGState();
}

TextField::ShownLine TextField::shownLine() const {
  ShownLine line;
  const bool showPlaceholder = text_.empty();
  const std::string shown = showPlaceholder ? placeholder_ : shownText();
  // With neither text nor placeholder the layout stays null, which drawRect checks for.
  if (shown.empty()) return line;
  TextStyle style;
  style.font = font_;
  style.color = showPlaceholder ? placeholderColor_ : textColor_;
  style.alignment = alignment_;
  style.numberOfLines = 1;
  const Rect r = textRectForBounds(bounds());
  // Laid out at the field's width a long text would break into lines (at a hyphen, say) and show only
  // the first: one unbroken line is measured first.
  const double natural = TextLayout::sizeOfLine(shown, font_).width;
  if (editing_ && !showPlaceholder && natural > r.size.width) {
    style.lineBreakMode = LineBreakMode::Clip;
    line.layout = std::make_unique<TextLayout>(shown, style);
    // Puts the line's right end at the rectangle's right edge. With the rectangle at 7, 186 wide,
    // and a line of 250, the origin is -57 and the start is clipped away.
    line.origin = {r.origin.x + r.size.width - line.layout->size().width, 0};
  } else {
    style.lineBreakMode = LineBreakMode::TruncateTail;
    // Given a width, the layout can apply the alignment and cut a long line with an ellipsis. A
    // placeholder comes this way even during editing.
    line.layout = std::make_unique<TextLayout>(shown, style, r.size.width);
    line.origin = {r.origin.x, 0};
  }
  // Centres the line vertically; one taller than the rectangle overhangs equally above and below.
  line.origin.y = r.origin.y + (r.size.height - line.layout->size().height) / 2;
  return line;
}

}  // namespace platform
