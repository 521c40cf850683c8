/*
 * Draws one day of the grid from a small set of states: date, type, selected, highlighted and
 * marked. The setters ask for a redraw only when a value really changes, and drawRect() picks
 * colours and images from the states in a fixed order of precedence. All tiles share one size,
 * kept outside the instances, while each remembers the origin it was created with so that it can
 * be put back there.
 */
#include "schedule/calendar/VeskTileView.h"

#include <algorithm>

#include <cmath>
#include <string>

#include "app/screens/KTDevice.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "schedule/calendar/VeskTheme.h"

namespace kestroval {

namespace {

// Returned by reference so that the setter can write to the same static value. Tiles that already
// exist take up a new size only at their next resetState().
platform::Size& sharedTileSize() {
  static platform::Size size{VeskTileView::kPhoneWidth, VeskTileView::kPhoneHeight};
  return size;
}

}  // namespace

platform::Size VeskTileView::tileSize() { return sharedTileSize(); }

void VeskTileView::setTileSize(platform::Size size) { sharedTileSize() = size; }

// A width of 768 gives ceil(109.71) + 0.5 = 110.5 across and ceil(80.665) = 81 down.
platform::Size VeskTileView::tabletTileSizeForWidth(double width) {
  const double w = std::ceil(width / 7) + 0.5;
  return {w, std::ceil(w * 0.73)};
}

std::shared_ptr<VeskTileView> VeskTileView::create(const platform::Rect& frame) {
  return std::shared_ptr<VeskTileView>(new VeskTileView(frame));
}

// The size passed in is replaced at once, because resetState() applies the shared tile size; only
// the origin is kept.
VeskTileView::VeskTileView(const platform::Rect& frame) : View(frame), origin_(frame.origin) {
  setOpaque(false);
  setBackgroundColor(platform::Color::clearColor());
  setClipsToBounds(false);
  resetState();
}

// Sets the type directly, since the frame has just been restored; going through setType() would
// shrink a former today tile a second time.
void VeskTileView::resetState() {
  setFrame(platform::Rect(origin_, tileSize()));
  date_.reset();
  selected_ = highlighted_ = marked_ = false;
  type_ = kShownMonth;
  setNeedsDisplay();
}

void VeskTileView::setDate(std::optional<VeskDate> date) {
  if (date_ == date) return;
  date_ = date;
  setNeedsDisplay();
}

void VeskTileView::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setNeedsDisplay();
}

void VeskTileView::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void VeskTileView::setMarked(bool marked) {
  if (marked_ == marked) return;
  marked_ = marked;
  setNeedsDisplay();
}

void VeskTileView::setType(unsigned type) {
  // This early return also guards the frame: setting today twice would otherwise widen the tile
  // twice. A tile at x 92 and 46 by 44 becomes x 91 and 47 by 45, and leaving today undoes exactly
  // that.
  if (type_ == type) return;
  platform::Rect f = frame();
  // Today's tile reaches one point further to the left and down, over its neighbours' edges.
  if (type == kToday) f = platform::Rect(f.origin.x - 1, f.origin.y, f.size.width + 1, f.size.height + 1);
  else if (type_ == kToday) f = platform::Rect(f.origin.x + 1, f.origin.y, f.size.width - 1, f.size.height - 1);
  setFrame(f);
  type_ = type;
  setNeedsDisplay();
}

// Centres the image and shrinks it to fit, but never enlarges it. An image of 100 by 50 in a tile
// of 50 by 40 is scaled by 0.5 and lands at (0, 7.5) as 50 by 25. An image without a size skips
// the division and keeps scale 1.
platform::Rect VeskTileView::backgroundFrame(platform::Size image, platform::Size tile) {
  double scale = 1;
  if (image.width > 0 && image.height > 0) scale = std::min({1.0, tile.width / image.width, tile.height / image.height});
  const platform::Size s{image.width * scale, image.height * scale};
  return platform::Rect(tile.width / 2 - s.width / 2, tile.height / 2 - s.height / 2, s.width, s.height);
}

void VeskTileView::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  if (!date_) return;
  const platform::Size tile = tileSize();
  const bool pad = KTDevice::isPad();
  std::string background, markerName;
  platform::Color number = veskThemeColor(&KTTheme::header_text_main, platform::Color::whiteColor());
  // The combined case has to come before the two single ones, or a selected today would be drawn
  // as plain today. Selection also comes before the adjacent month, so a selected adjacent day
  // loses its dimmed number.
  if (isToday() && selected_) {
    background = pad ? "ktvesk_today_ipad" : "ktvesk_today";
    number = veskThemeColor(&KTTheme::header_bgd, platform::Color::blackColor());
    markerName = "vesk_marker_today_selected";
  } else if (isToday()) {
    number = veskThemeColor(&KTTheme::base, platform::Color::whiteColor());
    markerName = "vesk_marker_today";
  } else if (selected_) {
    background = pad ? "ktvesk_selected_ipad" : "ktvesk_selected";
    markerName = "vesk_marker_selected.png";
  } else if (belongsToAdjacentMonth()) {
    number = veskThemeColor(&KTTheme::header_text_sub, platform::Color::lightGrayColor());
    markerName = "vesk_marker_dim.png";
  } else {
    markerName = "vesk_marker.png";
  }
  // The name stays empty for unselected days, today included, and those get no background.
  if (!background.empty())
    if (auto image = platform::Image::imageNamed(background)) {
      context.drawImage(*image, backgroundFrame(image->size(), tile));
    }
  const std::string text = std::to_string(date_->day());
  platform::TextStyle style{.font = platform::Font::fontWithName("HelveticaNeue-Light", 24), .color = number};
  platform::TextLayout layout(text, style);
  const platform::Size size = layout.size();
  const double x = std::round(tile.width / 2 - size.width / 2 - 0.5);
  // The baseline sits half the free height plus 6 points above the tile's bottom edge.
  const double baselineAboveBottom = std::round((tile.height - size.height) / 2) + 6;
  const auto lines = layout.lines();
  const double baseline = lines.empty() ? size.height : lines.front().baseline;
  // The layout is placed by its top, so the first line's baseline is taken off. In a tile 44 high
  // with text 28 high and a baseline at 22, the baseline sits 14 above the bottom and the text
  // starts at 44 - 14 - 22 = 8.
  layout.draw(context, {x, tile.height - baselineAboveBottom - baseline});
  if (marked_)
    if (auto marker = platform::Image::imageNamed(markerName)) {
      const double above = pad ? 9 : 5;
      // The marker is 4 by 5 points, with its lower edge 9 points above the tile's bottom on a
      // tablet and 5 elsewhere.
      context.drawImage(*marker, platform::Rect(frame().size.width / 2 - 2, tile.height - above - 5, 4, 5));
    }
}

}  // namespace kestroval
