#pragma once
// The title block at the top of a detail page: the title, up to two subtitle lines and, for POIs, a
// thumbnail, over the themed header background. Its height follows the texts.
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTTheme;

class DetailsHeaderCell : public platform::View {
 public:
  static constexpr double kIconSize = 60;

  static std::shared_ptr<DetailsHeaderCell> create(double width = 320);

  // With an icon file of the guide folder (POI pages): the icon shows beside the texts.
  void setTitleTextAndSubLabelAndSublabel2AndIconImagePathAndShowArrow(const std::optional<std::string>& title,
                                                                      const std::optional<std::string>& subtitle,
                                                                      const std::optional<std::string>& subtitle2,
                                                                      const std::string& iconPath, bool showArrow);
  void setTitleTextAndSubLabelAndSublabel2AndShowArrow(const std::optional<std::string>& title,
                                                      const std::optional<std::string>& subtitle,
                                                      const std::optional<std::string>& subtitle2, bool showArrow);
  // Themes and lays the view out again, and sets its own height.
  void setTitleTextAndSubLabelAndSublabel2(const std::optional<std::string>& title,
                                           const std::optional<std::string>& subtitle,
                                           const std::optional<std::string>& subtitle2);
  void applyTheme(const KTTheme& theme);

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel2() const { return subtitleLabel2_; }
  std::shared_ptr<platform::ImageView> iconImageView() const { return iconImageView_; }

 protected:
  explicit DetailsHeaderCell(const platform::Rect& frame);

 private:
  std::shared_ptr<platform::View> topShine_;
  std::shared_ptr<platform::View> bottomShine_;
  std::shared_ptr<platform::View> bottomBorder_;
  std::shared_ptr<platform::ImageView> headerBgd_;
  std::shared_ptr<platform::ImageView> blurredCover_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel2_;
  std::shared_ptr<platform::ImageView> iconImageView_;
  std::string iconImgPath_;
  bool iconPlaced_ = false;
};

}  // namespace kestroval
