/*
 * Lays out UTF-8 text with pango, answers questions about the resulting lines and draws them with
 * cairo. The constructor does the heavy work: it makes a key from the input, takes a finished
 * layout from a per-thread store when the key is there, and otherwise builds one, cuts it to the
 * lines allowed and stores it. Measuring, hit testing and drawing then walk the same list of kept
 * lines, so they agree on what is shown. Callers count in UTF-16 units and points, pango in bytes
 * and its own units, so values are converted on the way in and out. A stored layout is shared
 * between objects, so nothing may change it after construction.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PangoSupport.h"

namespace platform {

namespace {

// A stray continuation byte or other invalid lead counts as one byte, so the loops that step by
// this length always move forward.
size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  return 1;
}

// Pango has 1024 units to the point; dividing by a double keeps the fraction, so 1536 gives 1.5.
double fromPango(int v) { return v / double(PANGO_SCALE); }

// Clamped before scaling, so a component outside 0 to 1 cannot wrap in 16 bits: 1.2 gives 65535
// and 0.5 gives 32768.
guint16 channel(double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// start and end are byte offsets, end exclusive. The list takes ownership of the attribute, so the
// caller must not free it afterwards.
void insertAttr(PangoAttrList* list, PangoAttribute* attr, size_t start, size_t end) {
  attr->start_index = guint(start);
  attr->end_index = guint(end);
  pango_attr_list_insert(list, attr);
}


void appendBytes(std::string& key, const void* data, size_t size) {
  key.append(static_cast<const char*>(data), size);
}
// Numbers go in as their raw bytes, so the key may hold zero bytes and has to be handled by its
// size, not as a C string.
void appendNumber(std::string& key, double v) { appendBytes(key, &v, sizeof v); }
void appendFont(std::string& key, const Font& font) {
  key += font.familyName();
  key += '\0';
  appendNumber(key, font.pointSize());
  appendNumber(key, double(static_cast<int>(font.weight())));
  key += font.isItalic() ? 'i' : 'n';
}
void appendColor(std::string& key, const Color& c) {
  for (double v : {c.red(), c.green(), c.blue(), c.alpha()}) appendNumber(key, v);
}

// Everything a layout's lines follow from (not the style's colour, which only drawing uses).
std::string layoutKey(const AttributedString& source, const TextStyle& style, double width, double maxHeight) {
  std::string key = source.text;
  key += '\0';
  appendFont(key, style.font);
  for (double v : {double(style.alignment), double(style.lineBreakMode), double(style.numberOfLines), style.lineSpacing,
                   width, maxHeight})
    appendNumber(key, v);
  // A missing optional still leaves a '-', so a run with only a text colour and one with only the
  // same background colour give different keys. customAttributes stay out because the layout is
  // not built from them; anything new that the constructor reads from a run must be added here, or
  // a stale layout would be found.
  for (const auto& run : source.runs) {
    appendNumber(key, double(run.range.location));
    appendNumber(key, double(run.range.length));
    key += run.font ? 'f' : '-';
    if (run.font) appendFont(key, *run.font);
    key += run.bold ? 'b' : '-';
    key += run.underline ? 'u' : '-';
    key += run.color ? 'c' : '-';
    if (run.color) appendColor(key, *run.color);
    key += run.backgroundColor ? 'h' : '-';
    if (run.backgroundColor) appendColor(key, *run.backgroundColor);
    key += run.inlineBox ? 'x' : '-';
    if (run.inlineBox) {
      appendNumber(key, run.inlineBox->width);
      appendNumber(key, run.inlineBox->height);
    }
  }
  return key;
}

// Laid-out text kept for the next layout of the same text in the same style and box: a screen drawn
// frame after frame shapes its labels once. Per thread, as pango's contexts are.
class KeptLayouts {
 public:
  struct Entry {
    PangoLayout* layout = nullptr;
    int kept = 0;
    bool truncated = false;
  };
  KeptLayouts() = default;
  // A copy would release the same layout references a second time.
  KeptLayouts(const KeptLayouts&) = delete;
  KeptLayouts& operator=(const KeptLayouts&) = delete;
  ~KeptLayouts() { clear(); }
  // The entry pointer is good only until the next keep(), which may empty the map.
  const Entry* find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // Takes a reference of its own; the caller's stays with the caller. It is meant for a key that
  // find() has just missed, since emplace stores nothing for a key already present.
  void keep(std::string key, PangoLayout* layout, int kept, bool truncated) {
    // A full store is emptied whole rather than choosing an entry to drop. Layouts still in use
    // live on through the reference their TextLayout holds.
    if (entries_.size() >= kMostKept) clear();
    g_object_ref(layout);
    entries_.emplace(std::move(key), Entry{layout, kept, truncated});
  }

 private:
  static constexpr size_t kMostKept = 1024;
  void clear() {
    for (auto& [key, entry] : entries_) g_object_unref(entry.layout);
    entries_.clear();
  }
  std::unordered_map<std::string, Entry> entries_;
};

KeptLayouts& keptLayouts() {
  thread_local KeptLayouts kept;
  return kept;
}

}  // namespace

// An index inside a surrogate pair moves to the end of that character. In an "a", a four-byte
// emoji and a "b", index 2 steps over the "a" (1 unit, 1 byte) and the emoji (3 units, 5 bytes)
// and gives byte 5, as index 3 does.
size_t utf16ToByteOffset(const std::string& text, size_t utf16Index) {
  size_t units = 0, i = 0;
  while (i < text.size() && units < utf16Index) {
    size_t len = utf8SequenceLength(static_cast<unsigned char>(text[i]));
    units += len == 4 ? 2 : 1;
    i += len;
  }
  // A sequence cut short at the end of the text can carry i past it.
  return std::min(i, text.size());
}

// Counts a character as soon as the offset passes its first byte, so an offset in the middle of
// one gives the position after it.
size_t byteToUtf16Offset(const std::string& text, size_t byteOffset) {
  size_t units = 0, i = 0;
  while (i < text.size() && i < byteOffset) {
    size_t len = utf8SequenceLength(static_cast<unsigned char>(text[i]));
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}


// Both ends are clamped to the text, so a location past the end appends the replacement and a
// length of 0 inserts it.
std::string stringByReplacingCharactersInRange(const std::string& text, TextRange range, const std::string& replacement) {
  size_t start = utf16ToByteOffset(text, range.location);
  size_t end = utf16ToByteOffset(text, range.location + range.length);
  return text.substr(0, start) + replacement + text.substr(end);
}

bool TextRun::boolAttribute(const std::string& name) const {
  auto it = customAttributes.find(name);
  return it != customAttributes.end() && it->second != 0;
}

// The range is not checked here; the layout clamps it and skips it if nothing is left. Returning
// the string lets calls be chained.
AttributedString& AttributedString::addBold(TextRange range) {
  TextRun run;
  run.range = range;
  run.bold = true;
  runs.push_back(run);
  return *this;
}

// Holds one reference to a layout that other TextLayouts of the thread may share through the
// store. The text and style are its own: the style's colour is not part of the key, so two objects
// sharing a layout can draw in different colours.
struct TextLayout::Impl {
  PangoLayout* layout = nullptr;
  std::string text;
  TextStyle style;
  // Lines to show, counted from the top. The pango layout may hold more, as when lines are dropped
  // without an ellipsis.
  int kept = 0;
  bool truncated = false;
  // Pango gives even an empty text one line, with a height; this flag makes such a text have no
  // lines and no size.
  bool empty = false;

  ~Impl() {
    if (layout) g_object_unref(layout);
  }

  struct Line {
    // Borrowed from the layout: valid only while the layout lives and is not changed.
    PangoLayoutLine* line;
    PangoRectangle logical;  // in the layout
    int baseline;
  };

  // The one place where the line limit is applied. The first line is taken before kept is
  // compared, so a text that is not empty gives at least one.
  std::vector<Line> lineList() const {
    std::vector<Line> out;
    if (empty) return out;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      Line l;
      l.line = pango_layout_iter_get_line_readonly(it);
      pango_layout_iter_get_line_extents(it, nullptr, &l.logical);
      l.baseline = pango_layout_iter_get_baseline(it);
      out.push_back(l);
    } while (int(out.size()) < kept && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
  }
};

TextLayout::TextLayout(const std::string& text, const TextStyle& style, double width, double maxHeight)
    : TextLayout(AttributedString(text), style, width, maxHeight) {}

TextLayout::TextLayout(const AttributedString& source, const TextStyle& style, double width, double maxHeight)
    : impl_(std::make_unique<Impl>()) {
  impl_->text = source.text;
  impl_->style = style;
  impl_->empty = source.text.empty();
  std::string key = layoutKey(source, style, width, maxHeight);
  // The stored layout already has its attributes, width and ellipsis, so only the reference and
  // the two results found with it are needed.
  if (const auto* kept = keptLayouts().find(key)) {
    impl_->layout = PANGO_LAYOUT(g_object_ref(kept->layout));
    impl_->kept = kept->kept;
    impl_->truncated = kept->truncated;
    return;
  }
  PangoLayout* layout = pango_layout_new(detail::measuringContext());
  impl_->layout = layout;
  pango_layout_set_text(layout, source.text.c_str(), int(source.text.size()));
  PangoFontDescription* base = detail::fontDescription(style.font);
  pango_layout_set_font_description(layout, base);
  // The layout has made its own copy, so the description is freed here; the same goes for the one
  // given to a run's font attribute below.
  pango_font_description_free(base);

  PangoAttrList* attrs = pango_attr_list_new();
  // A word broken over lines keeps exactly its characters: an address or a key shown wrapped must read
  // as it is, so no hyphen is drawn at the break.
  insertAttr(attrs, pango_attr_insert_hyphens_new(FALSE), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  for (const auto& run : source.runs) {
    size_t start = utf16ToByteOffset(source.text, run.range.location);
    size_t end = utf16ToByteOffset(source.text, run.range.location + run.range.length);
    // Ranges that are empty or lie wholly past the text are left out after clamping.
    if (end <= start) continue;
    if (run.font) {
      // A run with its own font gets the bold face of that font; without one, only the weight is
      // laid over the base font.
      Font f = run.bold ? run.font->boldFont() : *run.font;
      PangoFontDescription* d = detail::fontDescription(f);
      insertAttr(attrs, pango_attr_font_desc_new(d), start, end);
      pango_font_description_free(d);
    } else if (run.bold) {
      insertAttr(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
    }
    if (run.underline) insertAttr(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (run.inlineBox) {
      const int w = int(std::lround(std::max(0.0, run.inlineBox->width) * PANGO_SCALE));
      const int h = int(std::lround(std::max(0.0, run.inlineBox->height) * PANGO_SCALE));
      // y grows downward from the baseline, so the top at -h sets the box on it. A box of 20 by 10
      // points becomes {0, -10240, 20480, 10240}. It serves as both ink and logical rectangle, so
      // the line makes room for it.
      PangoRectangle box{0, -h, w, h};
      insertAttr(attrs, pango_attr_shape_new(&box, &box), start, end);
    }
    if (run.color) {
      const Color& c = *run.color;
      insertAttr(attrs, pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())), start, end);
      // Pango's renderer takes an alpha of 0 as not set, which would show a fully transparent
      // colour as opaque; 1 is the nearest value that still counts. The background below needs the
      // same.
      insertAttr(attrs, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha()))), start, end);
    }
    if (run.backgroundColor) {
      const Color& c = *run.backgroundColor;
      insertAttr(attrs, pango_attr_background_new(channel(c.red()), channel(c.green()), channel(c.blue())), start, end);
      insertAttr(attrs, pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.alpha()))), start, end);
    }
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  // Without a width pango does not wrap, and lines end only at paragraph breaks.
  if (width > 0) pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
  // Outside CharWrap, lines break between words, and inside a word only when it is too long for a
  // line of its own.
  pango_layout_set_wrap(layout, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  switch (style.alignment) {
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
    default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
  }
  if (style.lineSpacing > 0) pango_layout_set_spacing(layout, int(std::lround(style.lineSpacing * PANGO_SCALE)));

  int total = pango_layout_get_line_count(layout);
  int keep = total;
  if (style.numberOfLines > 0) keep = std::min(keep, style.numberOfLines);
  if (maxHeight > 0) {
    // lineList() stops at kept, so it is raised to the full count while the lines are measured.
    impl_->kept = total;
    int fits = 0;
    for (const auto& l : impl_->lineList()) {
      // The small allowance keeps a line whose bottom passes the limit only by rounding. With
      // three lines of 20 points and a height of 45, the bottoms are 20, 40 and 60, so two fit.
      if (fromPango(l.logical.y + l.logical.height) <= maxHeight + 0.01) ++fits;
      else break;
    }
    keep = std::min(keep, std::max(1, fits));
  }
  impl_->kept = keep;
  if (keep < total) {
    impl_->truncated = true;
    PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
    if (style.lineBreakMode == LineBreakMode::TruncateTail) mode = PANGO_ELLIPSIZE_END;
    if (style.lineBreakMode == LineBreakMode::TruncateHead) mode = PANGO_ELLIPSIZE_START;
    if (style.lineBreakMode == LineBreakMode::TruncateMiddle) mode = PANGO_ELLIPSIZE_MIDDLE;
    if (mode != PANGO_ELLIPSIZE_NONE && width > 0) {
      pango_layout_set_ellipsize(layout, mode);
      // A negative height is a number of lines for each paragraph, not for the whole text, so
      // several paragraphs can still give more than keep. The count is therefore taken again and
      // capped; it also invalidates the lines read before.
      pango_layout_set_height(layout, -keep);
      impl_->kept = std::min(keep, pango_layout_get_line_count(layout));
    }
  }
  if (pango_layout_is_ellipsized(layout)) impl_->truncated = true;
  // Stored last, once the layout has its final form, because later finds use it as it stands.
  keptLayouts().keep(std::move(key), layout, impl_->kept, impl_->truncated);
}

TextLayout::~TextLayout() = default;

// The width is that of the widest line, without the offset alignment gives it; the height is the
// bottom of the last kept line, so line spacing is counted.
Size TextLayout::size() const {
  double w = 0, h = 0;
  for (const auto& l : impl_->lineList()) {
    PangoRectangle ext;
    pango_layout_line_get_extents(l.line, nullptr, &ext);
    w = std::max(w, fromPango(ext.width));
    h = fromPango(l.logical.y + l.logical.height);
  }
  return {w, h};
}

int TextLayout::lineCount() const { return impl_->empty ? 0 : impl_->kept; }
bool TextLayout::isTruncated() const { return impl_->truncated; }

std::vector<LineMetrics> TextLayout::lines() const {
  std::vector<LineMetrics> out;
  for (const auto& l : impl_->lineList()) {
    LineMetrics m;
    m.rect = Rect(fromPango(l.logical.x), fromPango(l.logical.y), fromPango(l.logical.width), fromPango(l.logical.height));
    m.baseline = fromPango(l.baseline);
    // With a top of 20, a height of 18 and a baseline at 34, the ascent is 14 and the descent 4.
    m.ascent = fromPango(l.baseline - l.logical.y);
    m.descent = fromPango(l.logical.y + l.logical.height - l.baseline);
    size_t start = size_t(l.line->start_index);
    size_t end = start + size_t(l.line->length);
    m.range.location = byteToUtf16Offset(impl_->text, start);
    // The end is converted as a position and the start taken off, since a byte length alone does
    // not tell how many UTF-16 units it covers.
    m.range.length = byteToUtf16Offset(impl_->text, end) - m.range.location;
    out.push_back(m);
  }
  return out;
}

std::vector<std::string> TextLayout::shownLines() const {
  std::vector<std::string> out;
  for (const auto& l : impl_->lineList()) {
    std::string shown = impl_->text.substr(size_t(l.line->start_index), size_t(l.line->length));
    for (GSList* run = l.line->runs; run; run = run->next) {
      const auto* glyphs = static_cast<const PangoGlyphItem*>(run->data);
      if (glyphs->item->analysis.flags & PANGO_ANALYSIS_FLAG_NEED_HYPHEN) shown += '-';
    }
    out.push_back(std::move(shown));
  }
  return out;
}

std::vector<Rect> TextLayout::rectsForRange(TextRange range) const {
  std::vector<Rect> out;
  int start = int(utf16ToByteOffset(impl_->text, range.location));
  int end = int(utf16ToByteOffset(impl_->text, range.location + range.length));
  if (end <= start) return out;
  for (const auto& l : impl_->lineList()) {
    int ls = l.line->start_index, le = l.line->start_index + l.line->length;
    if (le <= start || ls >= end) continue;
    int* ranges = nullptr;
    int n = 0;
    // The range is cut to this line first. Mixed text directions can split it into several spans,
    // so a line may give more than one box. The x values count from the layout's left edge, and
    // the array is ours to free.
    pango_layout_line_get_x_ranges(l.line, std::max(start, ls), std::min(end, le), &ranges, &n);
    PangoRectangle ext;
    pango_layout_line_get_extents(l.line, nullptr, &ext);
    for (int i = 0; i < n; ++i) {
      double x0 = fromPango(std::max(ranges[2 * i], l.logical.x));
      double x1 = fromPango(std::min(ranges[2 * i + 1], l.logical.x + l.logical.width));
      if (x1 > x0) out.emplace_back(x0, fromPango(l.logical.y), x1 - x0, fromPango(l.logical.height));
    }
    g_free(ranges);
  }
  return out;
}

std::optional<size_t> TextLayout::characterIndexAtPoint(Point point) const {
  for (const auto& l : impl_->lineList()) {
    const double top = fromPango(l.logical.y), bottom = fromPango(l.logical.y + l.logical.height);
    // The bottom edge is left out, so a point on the border of two touching lines belongs to the
    // lower one.
    if (point.y < top || point.y >= bottom) continue;
    PangoRectangle ext;
    pango_layout_line_get_extents(l.line, nullptr, &ext);
    // Lines are drawn from their logical left (see draw), so x is measured from there.
    int x = int(std::lround((point.x - fromPango(l.logical.x)) * PANGO_SCALE)) + ext.x;
    // Beside the text pango would answer with the nearest character, so such points are turned
    // away first.
    if (x < ext.x || x >= ext.x + ext.width) return std::nullopt;
    int index = 0, trailing = 0;
    if (!pango_layout_line_x_to_index(l.line, x, &index, &trailing)) return std::nullopt;
    if (index < l.line->start_index || index >= l.line->start_index + l.line->length) return std::nullopt;
    return byteToUtf16Offset(impl_->text, size_t(index));
  }
  return std::nullopt;
}

void TextLayout::draw(GraphicsContext& context, Point origin) const {
  if (impl_->empty) return;
  auto lines = impl_->lineList();
  const Color& c = impl_->style.color;
  context.withNativeContext([&](void* native) {
    auto* cr = static_cast<cairo_t*>(native);
    cairo_save(cr);
    detail::applyTextOptions(cr);
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
    for (const auto& l : lines) {
      PangoRectangle ext;
      pango_layout_line_get_extents(l.line, nullptr, &ext);
      // Pango draws a line from its baseline, not its top. Taking off ext.x puts the logical left
      // edge where the alignment placed it.
      cairo_move_to(cr, origin.x + fromPango(l.logical.x - ext.x), origin.y + fromPango(l.baseline));
      pango_cairo_show_layout_line(cr, l.line);
    }
    cairo_restore(cr);
  });
}

Size TextLayout::sizeOfLine(const std::string& text, const Font& font) {
  TextStyle style;
  style.font = font;
  return TextLayout(text, style).size();
}

Size TextLayout::boundingSize(const std::string& text, const TextStyle& style, Size box) {
  return TextLayout(text, style, box.width, box.height).size();
}

// A line that does not fit wholly in the height is dropped, except the first, which may reach
// below the rectangle.
void TextLayout::drawInRect(GraphicsContext& context, const std::string& text, const TextStyle& style, const Rect& rect) {
  TextLayout(text, style, rect.size.width, rect.size.height).draw(context, rect.origin);
}

}  // namespace platform
