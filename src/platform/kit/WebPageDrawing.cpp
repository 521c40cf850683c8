#include "platform/kit/WebPageDrawing.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"

namespace platform {

using State = WebPagePictures::State;

WebPageDrawing::WebPageDrawing(const std::string& text, const std::vector<ParsedHeading>& headings,
                               const std::vector<TextRange>& links, const std::vector<WebPagePictures::Picture>& pictures,
                               double width)
    : width_(width) {
  // Each picture stands before the page's character at its location: its box (one object replacement
  // character) or its alternative text, or nothing.
  const std::u16string page = utf16FromUTF8(text);
  std::u16string drawn;
  size_t copied = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& picture = pictures[i];
    const size_t at = std::clamp(picture.location, copied, page.size());
    drawn.append(page, copied, at - copied);
    copied = at;
    std::u16string shown;
    const auto size = picture.state == State::Missing ? std::nullopt : fittedSize(picture, width);
    if (size) {
      boxes_.push_back({i, drawn.size(), *size, picture.state == State::Shown ? picture.image : nullptr});
      shown.assign(1, char16_t(0xFFFC));  // an object replacement character
    } else if (picture.state == State::Missing) {
      shown = utf16FromUTF8(picture.alt);
    }
    if (shown.empty()) continue;
    insertions_.push_back({at, shown.size()});
    drawn += shown;
  }
  drawn.append(page, copied, std::u16string::npos);
  text_ = AttributedString(insertions_.empty() ? text : utf8FromUTF16(drawn));

  // Headings in the bold face, larger by their level, as a browser's default style sheet sets them; links
  // in the link colour, underlined.
  static const double kHeadingSizes[] = {28, 22, 19, 17, 16, 16};
  for (const auto& heading : headings) {
    TextRun run;
    run.range = drawnRange(TextRange{heading.location, heading.length});
    run.font = Font::boldSystemFontOfSize(kHeadingSizes[std::clamp(heading.level, 1, 6) - 1]);
    text_.runs.push_back(run);
  }
  for (const auto& link : links) {
    if (link.length == 0) continue;
    TextRun run;
    run.range = drawnRange(link);
    run.color = linkColor();
    run.underline = true;
    text_.runs.push_back(run);
  }
  for (const auto& box : boxes_) {
    TextRun run;
    run.range = TextRange{box.drawnLocation, 1};
    run.inlineBox = box.size;
    text_.runs.push_back(run);
  }
}

// The blue of an unvisited link.
Color WebPageDrawing::linkColor() { return Color::fromRGB255(0x00, 0x55, 0xCC); }

std::optional<Size> WebPageDrawing::fittedSize(const WebPagePictures::Picture& picture, double width) {
  Size size;
  const auto natural = picture.image ? std::optional<Size>(picture.image->size()) : std::nullopt;
  const bool hasNatural = natural && natural->width > 0 && natural->height > 0;
  if (picture.width && picture.height) {
    size = {*picture.width, *picture.height};
  } else if (hasNatural && picture.width) {
    size = {*picture.width, *picture.width * natural->height / natural->width};
  } else if (hasNatural && picture.height) {
    size = {*picture.height * natural->width / natural->height, *picture.height};
  } else if (hasNatural) {
    size = *natural;
  } else {
    return std::nullopt;
  }
  if (!(size.width > 0 && size.height > 0)) return std::nullopt;
  const double room = std::floor(width);
  if (size.width > room) {
    if (room < 1) return std::nullopt;
    size = {room, size.height * room / size.width};
  }
  return size;
}

TextRange WebPageDrawing::drawnRange(TextRange pageRange) const {
  size_t before = 0, within = 0;
  const size_t end = pageRange.location + pageRange.length;
  for (const auto& insertion : insertions_) {
    if (insertion.pageLocation <= pageRange.location) before += insertion.length;
    else if (insertion.pageLocation < end) within += insertion.length;
  }
  return TextRange{pageRange.location + before, pageRange.length == 0 ? 0 : pageRange.length + within};
}

std::optional<size_t> WebPageDrawing::pageIndex(size_t drawnIndex) const {
  size_t shift = 0;
  for (const auto& insertion : insertions_) {
    const size_t drawnAt = insertion.pageLocation + shift;
    if (drawnIndex < drawnAt) break;
    if (drawnIndex < drawnAt + insertion.length) return std::nullopt;
    shift += insertion.length;
  }
  return drawnIndex - shift;
}

std::optional<Rect> WebPageDrawing::frameOfBox(const Box& box, const TextLayout& layout) {
  const auto boxes = layout.rectsForRange(TextRange{box.drawnLocation, 1});
  if (boxes.empty()) return std::nullopt;
  for (const auto& line : layout.lines()) {
    if (box.drawnLocation < line.range.location || box.drawnLocation >= line.range.end()) continue;
    // The box sits on the line's baseline.
    return Rect(boxes.front().origin.x, line.baseline - box.size.height, box.size.width, box.size.height);
  }
  return std::nullopt;
}

}  // namespace platform
