#pragma once
// The themed button that screens put into their navigation bars (as the custom view of a bar item): a
// title, a back title with an arrow, or an image; dims while touched. Theater buttons are drawn light for
// the dark photo viewer.
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/Button.h"

namespace kestroval {

class KTUIBarButtonItem : public platform::Button {
 public:
  static constexpr double kInitialWidth = 40;
  static constexpr double kInitialHeight = 31;
  static constexpr double kTitleBoxWidth = 80;
  // A back title gets the room a back button has beside a centred bar title, so that a one-word title
  // such as "Messages" shows whole; a longer one is still cut with an ellipsis.
  static constexpr double kBackTitleBoxWidth = 112;
  static constexpr double kTitleBoxHeight = 25;
  static constexpr double kTitlePadding = 8;
  static constexpr const char* kTitleFontName = "HelveticaNeue-Light";
  static constexpr double kTitleFontSize = 17;

  static std::shared_ptr<KTUIBarButtonItem> create();
  static std::shared_ptr<KTUIBarButtonItem> createWithTitleIsLeftButtonIsBackButton(const std::string& title,
                                                                                    bool isLeftButton,
                                                                                    bool isBackButton);
  static std::shared_ptr<KTUIBarButtonItem> createWithImgAndType(std::shared_ptr<const platform::Image> image,
                                                                 bool isLeftButton);
  static std::shared_ptr<KTUIBarButtonItem> createTheaterModeWithImg(std::shared_ptr<const platform::Image> image);
  static std::shared_ptr<KTUIBarButtonItem> createTheaterModeWithText(const std::string& text);

  bool isLeftButton() const { return isLeftButton_; }
  void setIsLeftButton(bool on) { isLeftButton_ = on; }
  bool isBackButton() const { return isBackButton_; }
  void setIsBackButton(bool on) { isBackButton_ = on; }
  bool doesBelongToLeftMenuNav() const { return leftMenuNav_; }
  void setDoesBelongToLeftMenuNav(bool on) { leftMenuNav_ = on; }
  double maxAlpha() const { return maxAlpha_; }
  void setMaxAlpha(double alpha) { maxAlpha_ = alpha; }
  std::optional<platform::Color> titleButtonColor() const { return titleButtonColor_; }
  std::shared_ptr<platform::Label> tLabel() const { return tLabel_; }
  std::shared_ptr<platform::ImageView> backArrowView() const { return backArrowView_; }

  void setTitleIsTheaterMode(const std::string& title, bool theater);
  void setImage(std::shared_ptr<const platform::Image> image);
  // Also keeps the colour as the title colour and gives it to the drawn title at once.
  void setTitleColorForState(const platform::Color& color, unsigned state);
  // The bar's spacing: a back button in the application's bar (or in no view yet) is inset on the left,
  // every other button on the right.
  platform::EdgeInsets alignmentRectInsets() const override;

  void awakeFromNib() override;
  void layoutSubviews() override;

 protected:
  explicit KTUIBarButtonItem(const platform::Rect& frame = platform::Rect(0, 0, kInitialWidth, kInitialHeight));

 private:
  void commonSetup();
  bool sitsInAppBarOrNowhere() const;
  void adoptBaseTitle();

  bool isLeftButton_ = false;
  bool isBackButton_ = false;
  bool leftMenuNav_ = false;
  double maxAlpha_ = 1;
  bool setUp_ = false;
  std::optional<platform::Color> titleButtonColor_;
  std::shared_ptr<platform::Label> tLabel_;
  std::shared_ptr<platform::ImageView> backArrowView_;
};

}  // namespace kestroval
