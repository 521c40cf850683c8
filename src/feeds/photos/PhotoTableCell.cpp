/*
 * Shows one grid row as a fixed set of buttons that is kept while the row is pointed at different
 * photos. The starting index plus the slot number picks the photo, both when thumbnails load and
 * when a tap is reported. The delegate is asked for the current photo list on every load, so the
 * row keeps no copy. Downloads in flight are tracked so that they can be cancelled when the row
 * changes, leaves its superview or is destroyed.
 */
#include "feeds/photos/PhotoTableCell.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/screens/KTDevice.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Layer.h"

namespace kestroval {

std::shared_ptr<PhotoTableCell> PhotoTableCell::createWithStyleReuseIdentifierDelegateThumbsPerRowRowIndex(
    const std::string& reuseIdentifier, std::weak_ptr<ImageTableViewDelegate> delegate, int thumbsPerRow, int rowIndex) {
  // Buttons and loads are set up here and not in the constructor, because shared_from_this works
  // only once a shared_ptr owns the cell. The buttons must exist before loadImages, which walks
  // them.
  auto cell = std::shared_ptr<PhotoTableCell>(new PhotoTableCell(reuseIdentifier, std::move(delegate), thumbsPerRow));
  cell->startingIndex_ = int64_t(thumbsPerRow) * rowIndex;
  cell->layoutImages();
  cell->loadImages();
  return cell;
}

PhotoTableCell::PhotoTableCell(const std::string& reuseIdentifier, std::weak_ptr<ImageTableViewDelegate> delegate,
                               int thumbsPerRow)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier),
      thumbsPerRow_(std::max(1, thumbsPerRow)),
      delegate_(std::move(delegate)) {
  setBackgroundColor(platform::Color::clearColor());
  contentView()->setBackgroundColor(platform::Color::clearColor());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

PhotoTableCell::~PhotoTableCell() { cancelImagesLoading(); }

int PhotoTableCell::thumbsPerRowForDevice() { return KTDevice::isPad() ? kTabletThumbsPerRow : kPhoneThumbsPerRow; }

double PhotoTableCell::gapForDevice() {
  if (!KTDevice::isPad()) return kPhoneGap;
  return platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation()) ? kPhoneGap
                                                                                                : kTabletPortraitGap;
}

platform::Rect PhotoTableCell::frameForSlot(int slot, int slots, platform::Size content, double gap) {
  if (slots <= 0) return {};
  // Gaps stand on both edges and between slots, hence slots + 1. With width 320, 4 slots and gap
  // 4, the side is (320 - 20) / 4 = 75 and slot 2 starts at 4 + 2 * 79 = 162. Truncation keeps
  // whole sizes and leaves any remainder at the right. Height gives up just one gap, at the top,
  // as the next row brings its own.
  const double side = std::max(0.0, std::trunc((content.width - (slots + 1) * gap) / slots));
  const double height = std::max(0.0, std::trunc(content.height - gap));
  return platform::Rect(gap + slot * (gap + side), gap, side, height);
}

void PhotoTableCell::layoutImages() {
  // The cell's content view holds the buttons, so a strong capture would make a cycle and the cell
  // would never be freed. The handler keeps the slot, not the photo index, so taps stay right
  // after setRowIndex.
  std::weak_ptr<PhotoTableCell> weak = std::static_pointer_cast<PhotoTableCell>(shared_from_this());
  for (int slot = 0; slot < thumbsPerRow_; ++slot) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    // The image view fills the slot and crops the thumbnail to it.
    button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Fill);
    button->imageView()->setContentMode(platform::ContentMode::ScaleAspectFill);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(platform::Color::colorWithWhite(0, 0.2));
    button->setClipsToBounds(true);
    button->addTargetActionForControlEvents(
        [weak, slot](platform::Control&) {
          if (auto cell = weak.lock()) cell->imageClicked(slot);
        },
        platform::ControlEvents::TouchUpInside);
    contentView()->addSubview(button);
    imageButtons_.push_back(button);
  }
  setNeedsLayout();
}

void PhotoTableCell::loadImages() {
  // Earlier loads are dropped first; a late one could otherwise put the previous row's picture
  // into a button that now stands for another photo.
  cancelImagesLoading();
  auto delegate = delegate_.lock();
  const PhotoList photos = delegate ? delegate->imageData() : nullptr;
  static const auto placeholder = platform::Image::imageNamed("photo-placeholder");
  for (int slot = 0; slot < static_cast<int>(imageButtons_.size()); ++slot) {
    auto& button = imageButtons_[static_cast<size_t>(slot)];
    const int64_t index = startingIndex_ + slot;
    // Without a delegate or a list the count is 0 and every button is hidden. With 10 photos and 4
    // per row, row 2 starts at 8: slots 0 and 1 show photos, 2 and 3 are hidden.
    if (index >= static_cast<int64_t>(PhotoRecord::count(photos))) {
      button->setImageForState(nullptr, platform::ControlState::Normal);
      button->setHidden(true);
      continue;
    }
    // An earlier load may have hidden this button.
    button->setHidden(false);
    const std::string address = PhotoRecord::thumbnail(PhotoRecord::photoAt(photos, index));
    if (auto cached = platform::RemoteImageLoader::shared().imageFromMemoryCache(address)) {
      button->setImageForState(cached, platform::ControlState::Normal);
      continue;
    }
    button->setImageForState(placeholder, platform::ControlState::Normal);
    if (address.empty()) continue;
    std::weak_ptr<platform::Button> weakButton = button;
    std::weak_ptr<PhotoTableCell> weakCell = std::static_pointer_cast<PhotoTableCell>(shared_from_this());
    // The callback has to name its own request, which is known only after loadImageWithURL
    // returns, so it shares this holder that is filled in afterwards. The holder is weak so that
    // the request does not own itself through its callback.
    auto handle = std::make_shared<std::weak_ptr<platform::RemoteImageLoader::Request>>();
    auto request = platform::RemoteImageLoader::shared().loadImageWithURL(
        address, {}, [weakButton, weakCell, handle](std::shared_ptr<const platform::Image> image, const platform::Error*, bool) {
          // Runs for failed loads too, so they stop counting as pending; the placeholder then
          // stays.
          if (auto cell = weakCell.lock()) cell->forgetDownload(handle->lock());
          auto button = weakButton.lock();
          if (button && image) button->setImageForState(std::move(image), platform::ControlState::Normal);
        });
    *handle = request;
    downloads_.push_back(std::move(request));
  }
}

size_t PhotoTableCell::pendingDownloads() const {
  size_t pending = 0;
  for (const auto& download : downloads_)
    if (!download->isCancelled()) ++pending;
  return pending;
}

void PhotoTableCell::forgetDownload(const std::shared_ptr<platform::RemoteImageLoader::Request>& request) {
  std::erase(downloads_, request);
}

void PhotoTableCell::cancelImagesLoading() {
  for (auto& download : downloads_) download->cancel();
  downloads_.clear();
}

void PhotoTableCell::setRowIndex(int rowIndex) {
  // Widened before multiplying, so a large row number cannot overflow int. Row 3 with 4 per row
  // starts at 12.
  startingIndex_ = int64_t(thumbsPerRow_) * rowIndex;
  loadImages();
}

void PhotoTableCell::imageClicked(int slot) {
  if (auto delegate = delegate_.lock()) delegate->imageClickedWithIndex(startingIndex_ + slot);
}

void PhotoTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const platform::Size content = contentView()->bounds().size;
  // Read at each layout, since a tablet's gap changes with orientation: 9 in portrait, 4 in
  // landscape.
  const double gap = gapForDevice();
  for (int slot = 0; slot < static_cast<int>(imageButtons_.size()); ++slot)
    imageButtons_[static_cast<size_t>(slot)]->setFrame(frameForSlot(slot, thumbsPerRow_, content, gap));
}

void PhotoTableCell::willMoveToSuperview(platform::View* newSuperview) {
  // A row leaving the grid stops waiting for its thumbnails; one that is placed keeps the loads it has.
  if (!newSuperview) cancelImagesLoading();
  TableViewCell::willMoveToSuperview(newSuperview);
}

}  // namespace kestroval
