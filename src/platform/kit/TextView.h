#pragma once
// Several lines of text, editable or not, in a scroll view whose content is the wrapped text. Editing and
// typing work as in TextField (the caret stays at the end of the text); the return key types a line
// break. The content size follows the text, the width and the container inset.
#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TextField.h"

namespace platform {

class TextView;

inline constexpr const char* kTextViewTextDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "TextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChangeTextInRangeReplacementText(TextView&, TextRange, const std::string&) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidChangeSelection(TextView&) {}
};

class TextView : public ScrollView {
 public:
  static std::shared_ptr<TextView> create(Rect frame = {});

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(EdgeInsets inset);
  TextInputTraits& traits() { return traits_; }
  ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
  void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
  KeyboardType keyboardType() const { return traits_.keyboardType; }
  void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
  bool isEditing() const { return editing_; }
  // The text view's own delegate; the scroll view's is scrollDelegate().
  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return ScrollView::delegate(); }
  void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { ScrollView::setDelegate(std::move(delegate)); }

  // The caret: an empty range at the end of the text.
  TextRange selectedRange() const;
  // The caret's box at a position (clamped to the text) in content coordinates, one line high.
  Rect caretRectForPosition(size_t utf16Position) const;
  // Scrolls as little as needed to show the range's caret.
  void scrollRangeToVisible(TextRange range);

  bool insertText(const std::string& text);
  bool deleteBackward();
  void pressReturnKey() { insertText("\n"); }

  // Size of the text wrapped in the width, with the container inset and line padding.
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

  bool canBecomeFirstResponder() const override { return editable_ || selectable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isTextInput() const override { return editable_; }
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

  static constexpr double kLinePadding = 5;

 protected:
  explicit TextView(const Rect& frame = {});

 private:
  bool replace(TextRange range, const std::string& replacement);
  void updateContentSize();
  double textWidth() const;
  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets inset_{8, 0, 8, 0};
  TextInputTraits traits_;
  bool editing_ = false;
  std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace platform
