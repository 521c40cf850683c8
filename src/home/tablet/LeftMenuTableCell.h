#pragma once
// One row of the tablet's left menu: the item's icon, its name, an arrow for folders and, for a messages
// item with unread messages, a red count badge at the right end (the name gives way to a wider count).
#include <memory>

#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

struct MenuItem;

class LeftMenuTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ltcell";
  static constexpr double kRowHeight = 44;
  static constexpr double kTitleLeft = 50;
  static constexpr double kTitleRightRoom = 30;
  // Each digit of the unread count after the first takes this much from the name.
  static constexpr double kTitleShorteningPerDigit = 8;
  static constexpr double kBadgeFontSize = 15;

  static std::shared_ptr<LeftMenuTableCell> create(double width);
  explicit LeftMenuTableCell(const std::string& reuseIdentifier);

  // Width of the name in a row of a width, with a badge of the unread count when it is above 0.
  static double titleWidthForCellWidth(double cellWidth, double titleLeft, int unread);

  void layoutWithMenuItem(const MenuItem& item);
  void drawBadgeWithCount(int count);

  std::shared_ptr<platform::ImageView> menuImageView() const { return menuImageView_; }
  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::ImageView> rightArrowImageView() const { return rightArrowImageView_; }
  std::shared_ptr<platform::View> dividerView() const { return dividerView_; }
  std::shared_ptr<platform::ImageView> badgeImageView() const { return badgeImageView_; }

 private:
  void setUp(double width);

  std::shared_ptr<platform::ImageView> menuImageView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::ImageView> rightArrowImageView_;
  std::shared_ptr<platform::View> dividerView_;
  std::shared_ptr<platform::ImageView> badgeImageView_;
};

}  // namespace kestroval
