#pragma once
// One day of the month grid: its day number, the today and selected backgrounds, and a mark when the day
// has events. Tiles of the adjacent months' days are drawn dim; today is drawn as today only among the
// shown month's days. Every tile has the process-wide tile size: 46 × 44 points, or on a tablet a size
// taken from the width of the last grid made.
#include <memory>
#include <optional>

#include "platform/kit/View.h"
#include "schedule/calendar/VeskDate.h"

namespace kestroval {

class VeskTileView : public platform::View {
 public:
  enum Type : unsigned { kShownMonth = 0, kAdjacentMonth = 1, kToday = 2 };
  static constexpr double kPhoneWidth = 46;
  static constexpr double kPhoneHeight = 44;

  static platform::Size tileSize();
  static void setTileSize(platform::Size size);
  // The tablet's tile for a grid of that width: ⌈width ÷ 7⌉ + 0.5 wide, ⌈that × 0.73⌉ high.
  static platform::Size tabletTileSizeForWidth(double width);

  // Where the today or selected background of that size is drawn: centred on the tile, and scaled down
  // evenly where it is higher or wider than the tile (a tablet's narrow pane makes short tiles), so the
  // round background is never cut flat by the tile's edges.
  static platform::Rect backgroundFrame(platform::Size image, platform::Size tile);

  static std::shared_ptr<VeskTileView> create(const platform::Rect& frame);

  const std::optional<VeskDate>& date() const { return date_; }
  void setDate(std::optional<VeskDate> date);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isMarked() const { return marked_; }
  void setMarked(bool marked);
  unsigned type() const { return type_; }
  void setType(unsigned type);
  bool isToday() const { return type_ == kToday; }
  bool belongsToAdjacentMonth() const { return type_ == kAdjacentMonth; }
  platform::Point origin() const { return origin_; }

  void resetState();
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 protected:
  explicit VeskTileView(const platform::Rect& frame);

 private:
  std::optional<VeskDate> date_;
  platform::Point origin_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool marked_ = false;
  unsigned type_ = kShownMonth;
};

}  // namespace kestroval
