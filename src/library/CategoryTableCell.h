#pragma once
// The catalog's row of a category: its icon, name and description, in the theme's row colours.
#include <memory>
#include <string>

#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class KTTheme;

class CategoryTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "CategoryTableCell";
  static std::shared_ptr<CategoryTableCell> create();

  std::shared_ptr<platform::Label> nameLabel() const { return nameLabel_; }
  std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_; }
  std::shared_ptr<platform::ImageView> iconView() const { return iconView_; }
  void applyTheme(const KTTheme& theme);
  void layoutSubviews() override;

 protected:
  CategoryTableCell();

 private:
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::Label> descriptionLabel_;
  std::shared_ptr<platform::ImageView> iconView_;
};

}  // namespace kestroval
