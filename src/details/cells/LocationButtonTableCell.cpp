/*
 * Builds a table row from a background, a two-line label and an arrow, and switches it between a
 * tappable and an inert state. The data source is set first; layoutCell then reads the title and
 * the map state from it, and layoutSubviews places the parts whenever the row is laid out. The
 * source is held weakly, so its owner has to keep it alive.
 */
#include "details/cells/LocationButtonTableCell.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/SegmentedRowLook.h"

namespace kestroval {

std::shared_ptr<LocationButtonTableCell> LocationButtonTableCell::create() {
  return platform::View::make<LocationButtonTableCell>();
}

void LocationButtonTableCell::registerInterface() {
  // The registered block creates a new cell on each load, so rows do not share one instance.
  platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, [] {
    platform::LoadedInterface loaded;
    loaded.topLevelObjects.push_back(create());
    return loaded;
  });
}

LocationButtonTableCell::LocationButtonTableCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kInterfaceName) {
  setFrame(platform::Rect(0, 0, 320, kRowHeight));
  cellBgd_ = platform::ImageView::create();
  locationLabel_ = platform::Label::create();
  locationLabel_->setBackgroundColor(platform::Color::clearColor());
  locationLabel_->setFont(platform::Font::systemFontOfSize(15));
  locationLabel_->setNumberOfLines(2);
  arrowImageView_ = platform::ImageView::create(platform::Rect(0, 0, 8, 13));
  arrowImageView_->setImage(platform::Image::imageNamed("table-row-arrow"));
  // The background goes in first so that the label and the arrow are drawn over it.
  contentView()->addSubview(cellBgd_);
  contentView()->addSubview(locationLabel_);
  contentView()->addSubview(arrowImageView_);
}

void LocationButtonTableCell::setDataSource(std::shared_ptr<void> dataSource) {
  dataSource_ = std::static_pointer_cast<LocationButtonDelegate>(dataSource);
}

void LocationButtonTableCell::layoutCell() {
  auto source = dataSource_.lock();
  // Without a living source the title is cleared, so a reused row keeps no old text, and the
  // branch below treats the row as having no map.
  locationLabel_->setText(source ? source->getLocationTitleString() : std::string());
  if (source && source->hasMap()) {
    cellBgd_->setImage(segmentedButtonImage("segmented-button-bgd"));
    cellBgd_->setHighlightedImage(segmentedButtonImage("segmented-button-bgd-highlight"));
    arrowImageView_->setHidden(false);
    setUserInteractionEnabled(true);
  } else {
    auto empty = segmentedButtonImage("segmented-button-bgd-empty");
    cellBgd_->setImage(empty);
    // The same image serves both states, so highlighting the row does not change its background.
    cellBgd_->setHighlightedImage(empty);
    arrowImageView_->setHidden(true);
    setUserInteractionEnabled(false);
  }
  applyTheme();
}

void LocationButtonTableCell::applyTheme() { applySegmentedRowTheme(*locationLabel_, *this); }

void LocationButtonTableCell::layoutSubviews() {
  // The base class lays out first, so the content view's bounds are current when they are read
  // below.
  TableViewCell::layoutSubviews();
  const platform::Rect box = contentView()->bounds();
  cellBgd_->setFrame(box);
  // In a box 320 wide and 65 high the label spans 20 to 284 and the arrow starts at 294, 26 points
  // from the top, so the two never meet.
  locationLabel_->setFrame(platform::Rect(20, 0, box.size.width - 56, box.size.height));
  arrowImageView_->setFrame(platform::Rect(box.size.width - 26, (box.size.height - 13) / 2, 8, 13));
}

}  // namespace kestroval
