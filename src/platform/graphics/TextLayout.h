#pragma once
// Text measured and drawn with pango: one line, wrapped in a width, limited in lines or height, truncated
// at the head, middle or tail, with runs in other faces, colours or highlight boxes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class GraphicsContext;

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// Ranges (platform::TextRange of Text.h) count UTF-16 units of the text, as the screens count characters.

struct TextRun {
  TextRange range;
  std::optional<Font> font;
  std::optional<Color> color;
  std::optional<Color> backgroundColor;
  // The bold face of the run's font (or the base font).
  bool bold = false;
  // Named values the caller reads back from the runs (a flag is 1); the layout does not draw them.
  std::map<std::string, double> customAttributes;
  // A single line under the run's glyphs (last, so runs written as brace lists keep their order).
  bool underline = false;
  // The run's character (one, an object replacement character) stands for a box of this size in points,
  // sitting on the line's baseline: the layout makes room for it and draws nothing there; the caller draws
  // into it (a page's picture).
  std::optional<Size> inlineBox = std::nullopt;
  // True when the run carries the named attribute with a non-zero value.
  bool boolAttribute(const std::string& name) const;
};

struct AttributedString {
  std::string text;
  std::vector<TextRun> runs;
  AttributedString() = default;
  AttributedString(std::string t) : text(std::move(t)) {}
  // Marks a range in the bold face of the base font.
  AttributedString& addBold(TextRange range);
};

struct TextStyle {
  Font font;
  Color color = Color::blackColor();
  TextAlignment alignment = TextAlignment::Left;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  // 0: as many lines as the width and height allow.
  int numberOfLines = 0;
  double lineSpacing = 0;
};

struct LineMetrics {
  Rect rect;           // the line's logical box relative to the layout's top left
  double baseline = 0;  // y of the baseline relative to the layout's top
  double ascent = 0;
  double descent = 0;
  TextRange range;      // characters of the source text on the line
};

class TextLayout {
 public:
  // width <= 0: one unbounded line per paragraph. maxHeight <= 0: no height limit; otherwise only lines
  // that fit wholly in it are kept (always at least the first).
  TextLayout(const AttributedString& text, const TextStyle& style, double width = 0, double maxHeight = 0);
  TextLayout(const std::string& text, const TextStyle& style, double width = 0, double maxHeight = 0);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Size of the kept lines, not rounded.
  Size size() const;
  int lineCount() const;
  // True when lines were dropped or a line was shortened with an ellipsis.
  bool isTruncated() const;
  std::vector<LineMetrics> lines() const;
  // What each kept line draws: its characters of the text, and a hyphen where the layout added one at a
  // break inside a word. Paragraph breaks are not repeated; a line shortened with an
  // ellipsis gives its characters unshortened (isTruncated tells).
  std::vector<std::string> shownLines() const;
  // Boxes covering a range of the source text, one per line it spans.
  std::vector<Rect> rectsForRange(TextRange range) const;
  // The UTF-16 index of the character whose glyph box holds a point (relative to the layout's top left,
  // as drawn); none when the point is beside, above or below every kept line's text.
  std::optional<size_t> characterIndexAtPoint(Point point) const;
  // Draws with the top left of the layout at origin; alignment uses the layout's width.
  void draw(GraphicsContext& context, Point origin) const;

  // One-line size of plain text, not rounded.
  static Size sizeOfLine(const std::string& text, const Font& font);
  // Wrapped size of plain text in a box (box height <= 0: unlimited), not rounded.
  static Size boundingSize(const std::string& text, const TextStyle& style, Size box);
  // Draws plain text into a rectangle: wrapped to its width, clipped to its lines, aligned horizontally.
  static void drawInRect(GraphicsContext& context, const std::string& text, const TextStyle& style, const Rect& rect);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Converts between UTF-16 positions and byte offsets of UTF-8 text (clamped to the text).
size_t utf16ToByteOffset(const std::string& text, size_t utf16Index);
size_t byteToUtf16Offset(const std::string& text, size_t byteOffset);
// The text with a UTF-16 range replaced (the range clamped to the text).
std::string stringByReplacingCharactersInRange(const std::string& text, TextRange range, const std::string& replacement);

}  // namespace platform
