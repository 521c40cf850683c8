#pragma once
// One row of the album's grid: a fixed number of square thumbnail buttons (4 on a phone, 8 on a tablet),
// each filled from its photo's "thumbnail" address over a placeholder, hidden past the album's end. A tap
// tells the album which photo it was.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "feeds/photos/ImageTableViewDelegate.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/TableViewCell.h"

namespace platform {
class Button;
}

namespace kestroval {

class PhotoTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "PhotoTableCell";
  static constexpr double kPhoneGap = 4;
  static constexpr double kTabletPortraitGap = 9;
  static constexpr int kPhoneThumbsPerRow = 4;
  static constexpr int kTabletThumbsPerRow = 8;

  static std::shared_ptr<PhotoTableCell> createWithStyleReuseIdentifierDelegateThumbsPerRowRowIndex(
      const std::string& reuseIdentifier, std::weak_ptr<ImageTableViewDelegate> delegate, int thumbsPerRow, int rowIndex);
  ~PhotoTableCell() override;

  // The thumbnails a row holds on this device.
  static int thumbsPerRowForDevice();
  // The gap between thumbnails on this device in the status bar's orientation.
  static double gapForDevice();
  // The frame of slot i in a content view of the given size.
  static platform::Rect frameForSlot(int slot, int slots, platform::Size content, double gap);

  const std::vector<std::shared_ptr<platform::Button>>& imageButtons() const { return imageButtons_; }
  int thumbsPerRow() const { return thumbsPerRow_; }
  int64_t startingIndex() const { return startingIndex_; }
  // Thumbnail downloads this row waits for now.
  size_t pendingDownloads() const;

  void setRowIndex(int rowIndex);
  void layoutImages();
  void loadImages();
  void cancelImagesLoading();
  void imageClicked(int slot);

  void layoutSubviews() override;
  void willMoveToSuperview(platform::View* newSuperview) override;

 protected:
  PhotoTableCell(const std::string& reuseIdentifier, std::weak_ptr<ImageTableViewDelegate> delegate, int thumbsPerRow);

 private:
  void forgetDownload(const std::shared_ptr<platform::RemoteImageLoader::Request>& request);

  std::vector<std::shared_ptr<platform::Button>> imageButtons_;
  std::vector<std::shared_ptr<platform::RemoteImageLoader::Request>> downloads_;
  int thumbsPerRow_;
  int64_t startingIndex_ = 0;
  std::weak_ptr<ImageTableViewDelegate> delegate_;
};

}  // namespace kestroval
