#pragma once
// Read-only text: one line by default, truncated at the tail, centred vertically in its bounds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/View.h"

namespace platform {

class Label : public View {
 public:
  static std::shared_ptr<Label> create(Rect frame = {});

  const std::string& text() const { return text_; }
  virtual void setText(const std::string& text);
  // Styled runs over the text; setting plain text drops them.
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(const std::optional<AttributedString>& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  // 0: as many as needed.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool on);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  std::optional<Color> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

  // The text's size rounded up to whole points: one line at its full width when the label has one line,
  // else wrapped in size.width.
  Size sizeThatFits(Size size) const override;
  // Where the text is drawn within bounds, for a number of lines (0: no limit).
  Rect textRectForBoundsLimitedToNumberOfLines(const Rect& bounds, int lines) const;
  // The font after shrinking to fit the width (the font itself when no shrinking applies).
  Font fittedFont() const;
  // The UTF-16 index of the character drawn under a point of the label's bounds; none off the text.
  std::optional<size_t> characterIndexAtPoint(Point point) const;
  // What each line drawn in the bounds shows (see TextLayout::shownLines).
  std::vector<std::string> shownLines() const;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);

 protected:
  explicit Label(const Rect& frame = {});

 private:
  AttributedString content() const;
  TextStyle style(const Font& font, int lines) const;
  const TextLayout& textLayoutInRect(const Rect& rect) const;
  // Where drawRect draws the text in the bounds.
  Rect shownTextRect() const;
  // The text laid out in a font, lines, width and height; kept until the text or its look changes, since a
  // list measures and draws the same labels pass after pass.
  const TextLayout& keptLayout(const Font& font, int lines, double width, double maxHeight) const;
  // Forgets the kept layouts and fitted font, and asks for drawing.
  void textChanged();

  struct KeptLayout {
    Font font;
    int lines = 0;
    double width = 0;
    double maxHeight = 0;
    std::unique_ptr<TextLayout> layout;
  };
  mutable std::vector<KeptLayout> keptLayouts_;
  mutable std::optional<std::pair<Size, Font>> keptFittedFont_;  // for the bounds' size
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Left;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  int numberOfLines_ = 1;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  double preferredMaxLayoutWidth_ = 0;
};

}  // namespace platform
