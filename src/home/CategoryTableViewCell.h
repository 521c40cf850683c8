#pragma once
// The row of the folder list screen: the menu item's icon on the left and its name beside it, wrapped over
// as many lines as it needs, in the theme's row colours.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

struct MenuItem;

class CategoryTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "CategoryTableViewCell";
  static constexpr const char* kCaptionFontName = "HelveticaNeue-Medium";
  static constexpr double kCaptionFontSize = 16;
  // The caption starts after the icon column and keeps this much room on its right.
  static constexpr double kIconColumnWidth = 54;
  static constexpr double kCaptionRightInset = 20;
  static constexpr double kIconSize = 34;
  // Room above and below the caption: the row is the caption's height plus twice this.
  static constexpr double kCaptionVerticalInset = 10;

  static std::shared_ptr<CategoryTableViewCell> create();

  std::shared_ptr<platform::Label> menuCaptionLabel() const { return menuCaptionLabel_; }
  std::shared_ptr<platform::ImageView> menuImageView() const { return menuImageView_; }

  // Fills the row with the item's caption and picture.
  void layoutForMenuItem(const MenuItem& item);
  // The current theme's row colours.
  void applyTheme();
  void layoutSubviews() override;

  // The width the caption is wrapped to in a row as wide as the table.
  static double captionWidthForTableWidth(double tableWidth) {
    return tableWidth - kIconColumnWidth - kCaptionRightInset;
  }

 protected:
  CategoryTableViewCell();

 private:
  std::shared_ptr<platform::Label> menuCaptionLabel_;
  std::shared_ptr<platform::ImageView> menuImageView_;
};

}  // namespace kestroval
