/*
 * Builds a grid tile whose parts are made once and refilled for each POI. Filling it chooses
 * between picture and placeholder and between label and snippet, then asks for layout; theming
 * sets the fonts and colours. Layout measures the title with the font from theming and stacks the
 * lines below it, so a tile should be filled and themed before it is laid out. Highlighting swaps
 * the background picture and shades the photo.
 */
#include "details/pois/PoisCollectionViewCell.h"

#include <nlohmann/json.hpp>

#include "data/PoiStore.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTListItemTableViewCell.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/SegmentedRowLook.h"

namespace kestroval {

namespace {

constexpr double kTextInset = 10;
constexpr double kTitleHeight = 34;
constexpr double kSubtitleHeight = 16;
constexpr double kImageCornerRadius = 6.3;

std::shared_ptr<const platform::Image> tileBackground(bool highlighted) {
  return segmentedButtonImage(highlighted ? "segmented-button-bgd-highlight" : "segmented-button-bgd");
}

}  // namespace

std::shared_ptr<PoisCollectionViewCell> PoisCollectionViewCell::create() {
  return platform::View::make<PoisCollectionViewCell>();
}

void PoisCollectionViewCell::registerInterface() {
  // Each load builds a fresh tile, so grids can ask for tiles by kInterfaceName.
  platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, [] {
    platform::LoadedInterface loaded;
    loaded.topLevelObjects.push_back(create());
    return loaded;
  });
}

PoisCollectionViewCell::PoisCollectionViewCell() : CollectionViewCell(kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, 150, 255));
  // Every frame is set in layoutSubviews: the content view starts empty and is sized with the tile.
  backgroundImageView_ = platform::ImageView::create();
  imageView_ = platform::ImageView::create(platform::Rect(1, 1, 148, kImageHeight));
  imageView_->setClipsToBounds(true);
  translucentPhotoEdgeOverlay_ = platform::ImageView::create(platform::Rect(0, 0, 148, 1));
  translucentPhotoEdgeOverlay_->setBackgroundColor(platform::Color(0, 0, 0, 0.12));
  titleLabel_ = platform::Label::create();
  subtitleLabel_ = platform::Label::create();
  snippetView_ = StyledText::create();
  snippetView_->setHidden(true);
  checkImageView_ = platform::ImageView::create(platform::Rect(150 - 30, 8, 22, 22));
  checkImageView_->setImage(KTListItemTableViewCell::checkmarkImage());
  // Later views lie over earlier ones, so the check mark stays on top of the photo. The edge
  // overlay is left out here because layoutSubviews puts it inside the picture view.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           backgroundImageView_, imageView_, titleLabel_, subtitleLabel_, snippetView_, checkImageView_}) {
    contentView()->addSubview(view);
  }
}

void PoisCollectionViewCell::configureForPoiDictionaryWithProductIdentifierLoadThumbnailImageSnippet(
    const platform::Value& poi, const std::string& productId, bool loadThumbnail,
    const std::optional<std::string>& snippet) {
  // Passing a snippet, even an empty one, hides the label; std::nullopt brings the label back.
  searchSnippet_ = snippet;
  const std::string name = platform::stringForKey(poi, kPoiStoreName);
  titleLabel_->setText(name);
  titleLabel_->setAccessibilityLabel(name);
  checkImageView_->setHidden(!platform::boolForKey(poi, kPoiStoreHasTodos));
  const std::string thumbnail = platform::stringForKey(poi, kPoiStoreThumbnail);
  // Both branches set the colour, content mode, image and edge line, because a reused tile may
  // come from the other branch. With loadThumbnail false a POI that has a picture gets the
  // placeholder too.
  if (!thumbnail.empty() && loadThumbnail) {
    imageView_->setBackgroundColor(platform::Color::clearColor());
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_->setImage(PoiStore::thumbnailImageNamedInGuideWithProductIdentifier(thumbnail, productId));
    translucentPhotoEdgeOverlay_->setHidden(false);
  } else {
    translucentPhotoEdgeOverlay_->setHidden(true);
    imageView_->setBackgroundColor(
        platform::Color::colorWithPatternImage(platform::Image::imageNamed("segmented-button-divider-pixel.png")));
    imageView_->setContentMode(platform::ContentMode::Center);
    imageView_->setImage(platform::Image::imageNamed("grid_photo_placeholder.png"));
  }
  snippetView_->setText(snippet);
  snippetView_->setHidden(!snippet);
  subtitleLabel_->setHidden(snippet.has_value());
  if (!snippet) subtitleLabel_->setText(platform::stringForKey(poi, kPoiStoreLabel));
  snippetView_->setNeedsDisplay();
  // The title's height depends on the new name, and the lines under it move with it.
  setNeedsLayout();
}

void PoisCollectionViewCell::configureForKTTheme(const KTTheme& theme) {
  backgroundImageView_->setImage(tileBackground(false));
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  // A colour the theme lacks leaves the earlier one in place.
  if (auto c = theme.row_main_text()) titleLabel_->setTextColor(*c);
  subtitleLabel_->setNumberOfLines(1);
  subtitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  if (auto c = theme.row_sub_text()) {
    subtitleLabel_->setTextColor(*c);
    snippetView_->setTextColor(*c);
  }
  setBackgroundColor(platform::Color::clearColor());
  for (const auto& label : {titleLabel_, subtitleLabel_}) label->setBackgroundColor(platform::Color::clearColor());
  // The picture's top corners follow the tile's rounded background.
  imageView_->layer().setCornerRadius(kImageCornerRadius);
}

void PoisCollectionViewCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  // The shade is made on the first call and then kept. Its flexible size follows the picture when
  // layout resizes it, and as a subview of the clipping picture view it is cut to the same rounded
  // corners.
  if (!overlayView_) {
    overlayView_ = platform::View::create(imageView_->bounds());
    overlayView_->setBackgroundColor(platform::Color(0, 0, 0, 0.15));
    overlayView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    imageView_->addSubview(overlayView_);
  }
  backgroundImageView_->setImage(tileBackground(highlighted));
  overlayView_->setHidden(!highlighted);
}

void PoisCollectionViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  backgroundImageView_->setFrame(contentView()->bounds());
  imageView_->setFrame(platform::Rect(1, 1, width - 2, kImageHeight));
  // On a 145-point tile the mark runs from 115 to 137, leaving 8 points on the right, as at the
  // top.
  checkImageView_->setFrame(platform::Rect(width - 30, 8, 22, 22));
  const double textWidth = width - 2 * kTextInset;
  // The title fits its text, two lines at most.
  const platform::Font& font = titleLabel_->font();
  // The 1000-point limit lets a long name report its full wrapped height, which is then capped at
  // two lines plus a point.
  const double fitted = ktSizeWithFontConstrainedToSize(titleLabel_->text(), font, {textWidth, 1000}).height;
  titleLabel_->setFrame(platform::Rect(kTextInset, imageView_->frame().maxY() + kTextInset, textWidth,
                                       std::min(fitted, 2 * font.lineHeight() + 1)));
  const platform::Rect subtitle(kTextInset, titleLabel_->frame().maxY(), textWidth, kSubtitleHeight);
  subtitleLabel_->setFrame(subtitle);
  // The snippet starts where the label would and ends 4 points above the tile's bottom. With a
  // 40-point title on a 255-point tile it starts at 1 + 175 + 10 + 40 = 226 and is 25 high.
  snippetView_->setFrame(platform::Rect(subtitle.origin.x, subtitle.origin.y, textWidth,
                                        bounds().size.height - subtitle.origin.y - 4));
  // Inside the picture view the line uses the picture's coordinates: 1 point high under a
  // 175-point picture, it sits at y 174. The check avoids adding it again at each layout.
  if (translucentPhotoEdgeOverlay_->superview() != imageView_) imageView_->addSubview(translucentPhotoEdgeOverlay_);
  const platform::Rect edge = translucentPhotoEdgeOverlay_->frame();
  translucentPhotoEdgeOverlay_->setFrame(platform::Rect(0, imageView_->frame().size.height - edge.size.height,
                                                        imageView_->frame().size.width, edge.size.height));
}

}  // namespace kestroval
