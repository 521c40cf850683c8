#pragma once
// One item of a feed list: its picture (when the description has one) at the left, its title on as many
// lines as it needs and its time of day below.
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class RssTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RssTableCell";
  static constexpr double kImageSize = 40;
  static constexpr double kImageLeft = 10;
  static constexpr double kTop = 9;

  static std::shared_ptr<RssTableCell> create(double width = 320);

  void layoutWithAndSubtitleAndImageURLHasImages(const std::string& title, const std::optional<std::string>& subtitle,
                                                 const std::optional<std::string>& imageURL, bool hasImages);

  std::shared_ptr<platform::ImageView> imgView() const { return imgView_; }
  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> datetimeLabel() const { return datetimeLabel_; }

 protected:
  explicit RssTableCell(double width);

 private:
  void build(double width);
  std::shared_ptr<platform::ImageView> imgView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> datetimeLabel_;
};

}  // namespace kestroval
