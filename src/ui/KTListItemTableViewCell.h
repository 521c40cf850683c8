#pragma once
// The shared list row: a KTListItemView between two one-point separator lines, on top of the add/remove
// swipe row. The disclosure arrow is always on the right; the check mark is shown on demand. Callers keep
// one cell as a sizing prototype and ask it for sizeThatFits with the table's width to get a row height.
#include <memory>
#include <string>

#include "ui/KTAddRemoveContextMenuTableViewCell.h"
#include "ui/KTColorView.h"
#include "ui/KTListItemView.h"

namespace kestroval {

class KTTheme;

class KTListItemTableViewCell : public KTAddRemoveContextMenuTableViewCell {
 public:
  static constexpr const char* kCheckmarkImageName = "ic_row_attending_check";
  static constexpr const char* kRightArrowImageName = "table-row-arrow";
  static constexpr const char* kSeparatorImageName = "border-pixel";
  static constexpr const char* kSelectedBackgroundImageName = "row_highlight";

  static std::shared_ptr<KTListItemTableViewCell> create(
      platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
      const std::string& reuseIdentifier = "");

  static std::shared_ptr<const platform::Image> checkmarkImage();
  static std::shared_ptr<const platform::Image> rightArrowImage();
  static platform::Color separatorViewBackgroundColor();
  static platform::Color selectedBackgroundViewColor();

  std::shared_ptr<KTListItemView> listItemView() const { return listItemView_; }
  std::shared_ptr<KTColorView> topSeparatorView() const { return topSeparatorView_; }
  std::shared_ptr<KTColorView> bottomSeparatorView() const { return bottomSeparatorView_; }

  const std::string& title() const { return listItemView_->title(); }
  void setTitle(const std::string& title);
  const std::string& subtitle() const { return listItemView_->subtitle(); }
  void setSubtitle(const std::string& subtitle);
  platform::Color titleColor() const { return listItemView_->titleColor(); }
  void setTitleColor(const platform::Color& c) { listItemView_->setTitleColor(c); }
  platform::Color subtitleColor() const { return listItemView_->subtitleColor(); }
  void setSubtitleColor(const platform::Color& c) { listItemView_->setSubtitleColor(c); }
  std::shared_ptr<const platform::Image> thumbnailImage() const { return listItemView_->leftImage(); }
  void setThumbnailImage(std::shared_ptr<const platform::Image> image);
  bool checkmarkHidden() const { return !listItemView_->rightInnerImage(); }
  void setCheckmarkHidden(bool hidden);
  bool topSeparatorViewHidden() const { return topSeparatorView_->isHidden(); }
  void setTopSeparatorViewHidden(bool hidden);

  void configureForKTTheme(const KTTheme& theme);
  void setBackgroundColor(const platform::Color& color) override;
  platform::Size sizeThatFits(platform::Size size) const override;
  void layoutSubviews() override;

 protected:
  KTListItemTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

 private:
  std::shared_ptr<KTListItemView> listItemView_;
  std::shared_ptr<KTColorView> topSeparatorView_;
  std::shared_ptr<KTColorView> bottomSeparatorView_;
  std::shared_ptr<platform::View> selectedBackground_;
};

}  // namespace kestroval
