#pragma once
// One icon of an icon grid: the picture as the button's background, a caption under it that may reach
// beyond the icon's sides, an optional unread badge drawn into the picture, a larger see-through look while
// it is dragged, an edit-mode flag and a delete button at its top-right corner.
#include <memory>
#include <optional>
#include <string>

#include "data/MenuItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"

namespace platform {
class GestureRecognizer;
class Touch;
}  // namespace platform

namespace kestroval {

class KTURL;

class MenuItemButton : public platform::Button {
 public:
  static constexpr double kCaptionHeight = 40;
  static constexpr double kOneLineCaptionHeight = 24;
  static constexpr double kWidestCaption = 101;
  static constexpr double kInflateBy = 10;
  static constexpr double kInflateDuration = 0.25;
  static constexpr double kBadgedWidth = 65;
  static constexpr double kBadgedHeight = 55;

  // An icon of a menu item (home grid).
  static std::shared_ptr<MenuItemButton> createWithFrameImageRecordIsInFolderMaxContentWidth(
      platform::Rect frame, std::shared_ptr<const platform::Image> image, std::shared_ptr<const MenuItem> record,
      bool isInFolder, double maxContentWidth);
  // An icon without an item, with a plain caption (the tablet guides grid).
  static std::shared_ptr<MenuItemButton> createWithFrameImageCaptionIsInFolder(
      platform::Rect frame, std::shared_ptr<const platform::Image> image, const std::string& caption,
      bool isInFolder);

  void setCaptionText(const std::string& text);
  double adjustedLabelWidth() const;
  platform::Rect backgroundRectForBounds(const platform::Rect& bounds) const;
  // Redraws the picture into 65 x 55 with a badge of the count (none below 1).
  void addCounterBadge(const std::string& countText);
  void inflateMenuItem();
  void deflateMenuItem();
  void enableDance();
  void disableDance();
  void enableDelete();
  void disableDelete();
  // -1, 0 or 1 by placement, smaller first.
  int compare(const MenuItemButton& other) const;
  void setContentView(std::shared_ptr<platform::View> view);

  std::shared_ptr<const MenuItem> menuItemAR() const { return menuItemAR_; }
  int placement() const { return placement_; }
  void setPlacement(int placement) { placement_ = placement; }
  int menuItemButtonId() const { return menuItemButtonId_; }
  void setMenuItemButtonId(int id) { menuItemButtonId_ = id; }
  std::shared_ptr<KTURL> url() const { return url_; }
  void setUrl(std::shared_ptr<KTURL> url) { url_ = std::move(url); }
  std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_; }
  std::shared_ptr<platform::GestureRecognizer> longPress() const { return longPress_.lock(); }
  void setLongPress(std::weak_ptr<platform::GestureRecognizer> press) { longPress_ = std::move(press); }
  std::shared_ptr<const platform::Image> buttonImage() const { return buttonImage_; }
  bool enabledDance() const { return enabledDance_; }
  void setEnabledDance(bool on) { enabledDance_ = on; }
  bool enabledDelete() const { return enabledDelete_; }
  void setEnabledDelete(bool on) { enabledDelete_ = on; }
  bool isDragging() const { return isDragging_; }
  void setIsDragging(bool on) { isDragging_ = on; }
  std::shared_ptr<platform::Label> captionLabel() const { return captionLabel_; }
  bool isInFolder() const { return isInFolder_; }
  void setIsInFolder(bool on);
  double maxContentWidth() const { return maxContentWidth_; }
  std::shared_ptr<platform::View> contentView() const { return contentView_; }
  bool isInflated() const { return isInflated_; }
  bool isDancing() const { return isDancing_; }
  int width() const { return width_; }

  // The movement of the last touch that moved on the icon, in the icon's own coordinates: what a drag
  // action reads as (location - previous location).
  platform::Point lastTouchMovement() const { return lastTouchMovement_; }

  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
  // The caption hangs below the picture: a touch on its words is a touch on the icon.
  bool pointInside(platform::Point point, const platform::Event* event) const override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;

 protected:
  explicit MenuItemButton(const platform::Rect& frame);

 private:
  void makeCaptionLabel(double x, double imageHeight, double width);
  void applyCaptionColor();

  std::shared_ptr<const MenuItem> menuItemAR_;
  int placement_ = 0;
  int menuItemButtonId_ = 0;
  std::shared_ptr<const platform::Image> buttonImage_;
  std::shared_ptr<platform::Label> captionLabel_;
  double maxContentWidth_ = 0;
  bool isInFolder_ = false;
  bool isDragging_ = false;
  bool isInflated_ = false;
  bool enabledDance_ = false;
  bool isDancing_ = false;
  bool enabledDelete_ = false;
  std::shared_ptr<platform::Button> deleteButton_;
  std::weak_ptr<platform::GestureRecognizer> longPress_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<KTURL> url_;
  int width_ = 0;
  platform::Point lastTouchMovement_;
};

}  // namespace kestroval
