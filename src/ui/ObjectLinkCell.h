#pragma once
// One row of a link list, laid out by the interface "ObjectLinkCell": a 50-point row with the icon at the
// left, title and subtitle beside it, a second subtitle before the arrow at the right. A light look in
// the theme's row-button colours or a dark look in white.
#include <memory>

#include "platform/kit/ImageView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"

namespace kestroval {

class KTObjectLink;

class ObjectLinkCell : public platform::TableViewCell {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr const char* kReuseIdentifier = "KTButtonTableCell";

  // The interface "ObjectLinkCell" (its first object is the cell).
  static platform::LoadedInterface interface();

  void loadEntry(KTObjectLink& entry);
  void setHighlighted(bool highlighted, bool animated = false) override;
  int themeBrightness() const { return themeBrightness_; }
  void setThemeBrightness(int brightness) { themeBrightness_ = brightness; }

  std::shared_ptr<platform::Label> title() const { return title_; }
  std::shared_ptr<platform::Label> subtitle() const { return subtitle_; }
  std::shared_ptr<platform::Label> subtitle2() const { return subtitle2_; }
  std::shared_ptr<platform::ImageView> image() const { return image_; }
  std::shared_ptr<platform::View> imageContainer() const { return imageContainer_; }
  std::shared_ptr<platform::ImageView> bottomBorder() const { return bottomBorder_; }
  std::shared_ptr<platform::ImageView> coverView() const { return coverView_; }
  std::shared_ptr<platform::ImageView> arrowImage() const { return arrowImage_; }
  std::shared_ptr<platform::ImageView> rowCover() const { return rowCover_; }
  std::shared_ptr<platform::ImageView> imageCover() const { return imageCover_; }
  std::shared_ptr<platform::ImageView> highlightImage() const { return highlightImage_; }

 protected:
  ObjectLinkCell();

 private:
  void build();
  // Frames and visibility as laid out, so a reused row starts from them whatever the last entry changed.
  void restoreLayout();

  int themeBrightness_ = 0;
  std::shared_ptr<platform::Label> title_, subtitle_, subtitle2_;
  std::shared_ptr<platform::View> imageContainer_;
  std::shared_ptr<platform::ImageView> image_, bottomBorder_, coverView_, arrowImage_, rowCover_, imageCover_,
      highlightImage_;
};

}  // namespace kestroval
