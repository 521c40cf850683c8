#pragma once
// A grid tile of the POI list: the POI's picture (or a placeholder), its name on up to two lines and its
// label, or, as a search result, the matching snippet with the matched words boxed. A check mark shows
// when the POI is on the person's to-do list.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/CollectionViewCell.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/StyledText.h"

namespace kestroval {

class KTTheme;

class PoisCollectionViewCell : public platform::CollectionViewCell {
 public:
  static constexpr const char* kInterfaceName = "POISCollectionViewCell";
  static constexpr const char* kReuseIdentifier = "POISCollectionViewCellReuseIdentifier";
  static constexpr double kImageHeight = 175;

  static std::shared_ptr<PoisCollectionViewCell> create();
  static void registerInterface();

  void configureForPoiDictionaryWithProductIdentifierLoadThumbnailImageSnippet(const platform::Value& poi,
                                                                             const std::string& productId,
                                                                             bool loadThumbnail,
                                                                             const std::optional<std::string>& snippet);
  void configureForKTTheme(const KTTheme& theme);
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

  std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
  std::shared_ptr<StyledText> snippetView() const { return snippetView_; }
  std::shared_ptr<platform::ImageView> checkImageView() const { return checkImageView_; }
  std::shared_ptr<platform::View> overlayView() const { return overlayView_; }
  const std::optional<std::string>& searchSnippet() const { return searchSnippet_; }

 protected:
  PoisCollectionViewCell();

 private:
  std::shared_ptr<platform::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  std::shared_ptr<StyledText> snippetView_;
  std::shared_ptr<platform::ImageView> checkImageView_;
  std::shared_ptr<platform::ImageView> translucentPhotoEdgeOverlay_;
  std::shared_ptr<platform::View> overlayView_;
  std::optional<std::string> searchSnippet_;
};

}  // namespace kestroval
