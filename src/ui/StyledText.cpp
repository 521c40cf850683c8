#include "ui/StyledText.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "ui/TextHighlightUtils.h"
#include "ui/internal/KTTextMeasure.h"

namespace kestroval {

using platform::AttributedString;
using platform::Color;
using platform::Font;
using platform::Rect;
using platform::TextLayout;
using platform::TextRange;

std::shared_ptr<StyledText> StyledText::create(const Rect& frame) { return View::make<StyledText>(frame); }

StyledText::StyledText(const Rect& frame) : View(frame) { setBackgroundColor(Color::clearColor()); }

Color StyledText::defaultTextColor() { return Color::fromRGB255(143, 159, 169, 1); }
Color StyledText::defaultHighlightedTextColor() { return Color::blackColor(); }
Color StyledText::highlightBoxColor() { return Color::fromRGB255(251, 246, 191, 1); }

AttributedString StyledText::styledString() {
  std::string marked = text_.value_or("");
  noBoldText_ = TextHighlightUtils::plainText(marked);
  AttributedString styled(noBoldText_);
  size_t length = platform::utf16Length(noBoldText_);
  styled.runs.push_back({TextRange{0, length}, Font::fontWithName(kBodyFontName, kFontSize),
                         textColor_.value_or(defaultTextColor()), std::nullopt, false, {}});
  Font medium = Font::fontWithName(kHighlightFontName, kFontSize);
  for (auto range : TextHighlightUtils::boldRanges(marked)) {
    // Stray markers inside a run can push a range past the plain text; it is cut to the text.
    if (range.location >= length) continue;
    range.length = std::min(range.length, length - range.location);
    styled.runs.push_back({range, medium, highlightedTextColor_.value_or(defaultHighlightedTextColor()), std::nullopt,
                           false, {{kHighlightAttribute, 1}}});
  }
  return styled;
}

std::vector<Rect> StyledText::highlightRects(const TextLayout& layout, const AttributedString& styled) {
  std::vector<Rect> boxes;
  auto lines = layout.lines();
  for (const auto& run : styled.runs) {
    if (!run.boolAttribute(kHighlightAttribute)) continue;
    Font font = run.font.value_or(Font::fontWithName(kHighlightFontName, kFontSize));
    double runHeight = font.ascender() - font.descender() + 1;
    for (const auto& line : lines) {
      size_t from = std::max(line.range.location, run.range.location);
      size_t to = std::min(line.range.end(), run.range.end());
      if (from >= to) continue;
      for (const Rect& part : layout.rectsForRange({from, to - from})) {
        if (part.midY() < line.rect.minY() || part.midY() > line.rect.maxY()) continue;
        double x = part.minX();
        double width = std::min(part.size.width, line.rect.maxX() - x);
        double bottom = line.rect.maxY();
        boxes.push_back(Rect(x - 2, bottom - runHeight, width + 3, runHeight));
      }
    }
  }
  return boxes;
}

void StyledText::drawRect(platform::GraphicsContext& context, const Rect&) {
  if (!text_) return;
  AttributedString styled = styledString();
  platform::TextStyle style;
  style.font = Font::fontWithName(kBodyFontName, kFontSize);
  style.color = textColor_.value_or(defaultTextColor());
  TextLayout layout(styled, style, bounds().size.width, bounds().size.height);
  context.setFillColor(highlightBoxColor());
  for (const auto& box : highlightRects(layout, styled)) context.fillRect(box);
  layout.draw(context, {0, 0});
}

void StyledText::awakeFromNib() {
  View::awakeFromNib();
  if (textLayer_) return;
  textLayer_ = View::create(bounds());
  textLayer_->setUserInteractionEnabled(false);
  textLayer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  addSubview(textLayer_);
}

void StyledText::layoutSubviews() {
  View::layoutSubviews();
  if (textLayer_) textLayer_->setFrame(bounds());
}

double StyledText::heightWithWidth(const std::string& text, int width) {
  auto size = internal::measureInBox(text, Font::fontWithName(kBodyFontName, kFontSize), {double(width), 0});
  return std::trunc(std::min(size.height, kMeasureHeight) + 8);
}

}  // namespace kestroval
