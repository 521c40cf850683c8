#pragma once
// Draws a search snippet: the plain text in a grey-blue body face and every run marked with "<b>" and
// "</b>" in a medium face over a pale yellow box. Only the characters of the text are used.
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/kit/View.h"

namespace kestroval {

class StyledText : public platform::View {
 public:
  static constexpr const char* kBodyFontName = "HelveticaNeue";
  static constexpr const char* kHighlightFontName = "HelveticaNeue-Medium";
  static constexpr double kFontSize = 12;
  static constexpr double kMeasureHeight = 300;
  // Marks the runs of the drawn string that get a box behind them.
  static constexpr const char* kHighlightAttribute = "KestrovalHighlight";

  static std::shared_ptr<StyledText> create(const platform::Rect& frame = {});
  static platform::Color defaultTextColor();
  static platform::Color defaultHighlightedTextColor();
  static platform::Color highlightBoxColor();

  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  std::optional<platform::Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<platform::Color> color) { textColor_ = color; }
  std::optional<platform::Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<platform::Color> color) { highlightedTextColor_ = color; }
  void setHighlighted(bool) { setNeedsDisplay(); }
  // The plain text of the last drawing.
  const std::string& noBoldText() const { return noBoldText_; }

  // The styled string drawn for the current text (plain text, body and highlight runs).
  platform::AttributedString styledString();
  // The boxes painted behind the runs carrying kHighlightAttribute, in the layout's coordinates.
  static std::vector<platform::Rect> highlightRects(const platform::TextLayout& layout,
                                                    const platform::AttributedString& styled);
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

  // Added when the view comes from a layout resource: transparent, untouchable, kept at the bounds.
  const std::shared_ptr<platform::View>& textLayer() const { return textLayer_; }
  void awakeFromNib() override;
  void layoutSubviews() override;

  // Whole-point height of a plain text wrapped to a width: at most 300 plus 8.
  static double heightWithWidth(const std::string& text, int width);
  static double getHeightWithWidth(const std::string& text, int width) { return heightWithWidth(text, width); }

 protected:
  explicit StyledText(const platform::Rect& frame);

 private:
  std::optional<std::string> text_;
  std::optional<platform::Color> textColor_;
  std::optional<platform::Color> highlightedTextColor_;
  std::string noBoldText_;
  std::shared_ptr<platform::View> textLayer_;
};

}  // namespace kestroval
