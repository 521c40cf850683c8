#pragma once
// One guide of the installed-guides list (and of the catalog listing): a card with the guide's cover,
// name, date range and place, or, while the guide's bundle downloads, a progress bar in place of the date
// and place. Swiping the card to the left reveals a red delete button at its right end. It follows the
// download of the guide it shows as that summary's downloading delegate. The catalog uses the plain row:
// icon, title over subtitle and a disclosure mark, with no cover, buttons or progress bar.
#include <cstddef>
#include <memory>

#include "data/GuideDownloadingDelegate.h"
#include "library/GuideDownloadBar.h"
#include "ui/ContextMenuTableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class GuideTableCellDelegate;
class KTTheme;
class KTTitleSubtitleView;

class GuideTableCell : public ContextMenuTableViewCell, public GuideDownloadingDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "GuideCardTableCell";
  static constexpr const char* kPlainReuseIdentifier = "GuideTableCell";
  static constexpr double kPlainRowHeight = 72;
  static constexpr double kRowHeight = 150;
  static constexpr double kDeleteAreaWidth = 100;
  static constexpr double kMinimumBarWidth = GuideDownloadBar::kMinimumBarWidth;
  static constexpr double kPressedScale = 0.96;
  static constexpr double kPressDuration = 0.2;
  // The label that shows the guide's name.
  static constexpr int kNameLabelTag = 1;

  static std::shared_ptr<GuideTableCell> create(const std::string& reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<GuideTableCell> createPlainRow();

  std::shared_ptr<platform::Label> nameLabel() const { return nameLabel_; }
  // Title and subtitle of a plain row; none on a card.
  std::shared_ptr<KTTitleSubtitleView> titleSubtitleView() const { return titleSubtitleView_; }
  std::shared_ptr<platform::ImageView> iconView() const { return iconView_; }
  std::shared_ptr<platform::ImageView> disclosureIndicator() const { return disclosureIndicator_; }
  // The dark disc under a card's chevron; none on a plain row.
  std::shared_ptr<platform::View> disclosureBacking() const { return disclosureBacking_; }
  std::shared_ptr<platform::ImageView> coverImageView() const { return coverImageView_; }
  std::shared_ptr<platform::ImageView> coverShade() const { return coverShade_; }
  std::shared_ptr<platform::Button> dateButton() const { return dateButton_; }
  std::shared_ptr<platform::Button> locationButton() const { return locationButton_; }
  std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_; }
  // The red button in the area the swipe reveals.
  std::shared_ptr<platform::Button> revealedDeleteButton() const { return revealedDeleteButton_; }
  std::shared_ptr<platform::ImageView> progressBarView() const { return progressBarView_.lock(); }
  std::shared_ptr<platform::ImageView> progressTrackView() const { return progressTrackView_.lock(); }
  std::shared_ptr<platform::View> cellBgd() const { return cellBgd_; }

  size_t tagIdentifier() const { return tagIdentifier_; }
  void setTagIdentifier(size_t row) { tagIdentifier_ = row; }
  std::shared_ptr<GuideTableCellDelegate> cellDelegate() const { return cellDelegate_.lock(); }
  void setCellDelegate(std::weak_ptr<GuideTableCellDelegate> delegate) { cellDelegate_ = std::move(delegate); }

  void setDisclosureToArrow();
  void setDisclosureToDownload();
  void deleteButtonPressed();
  // Row colours of a plain row; a card keeps its own colours over the cover.
  void applyTheme(const KTTheme& theme);
  // Shows or hides what belongs to a finished guide and what belongs to a download.
  void showDownloading(bool downloading);

  bool respondsToDownloadProgress() const override { return true; }
  void guideSummaryDownloadProgressDidUpdate(GuideSummary& summary, float progress) override;

  void setHighlighted(bool highlighted, bool animated = false) override;

 protected:
  explicit GuideTableCell(const std::string& reuseIdentifier);

 private:
  void setUp();
  void setUpPlainRow();

  std::shared_ptr<platform::View> cellBgd_;
  std::shared_ptr<platform::ImageView> coverImageView_;
  std::shared_ptr<platform::ImageView> coverShade_;
  std::shared_ptr<platform::ImageView> iconView_;
  std::shared_ptr<platform::ImageView> disclosureIndicator_;
  std::shared_ptr<platform::View> disclosureBacking_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<KTTitleSubtitleView> titleSubtitleView_;
  std::shared_ptr<platform::Button> dateButton_;
  std::shared_ptr<platform::Button> locationButton_;
  std::shared_ptr<platform::Button> deleteButton_;
  std::shared_ptr<platform::Button> revealedDeleteButton_;
  // Held by the content view; the row keeps them weakly.
  std::weak_ptr<platform::ImageView> progressBarView_;
  std::weak_ptr<platform::ImageView> progressTrackView_;
  size_t tagIdentifier_ = 0;
  std::weak_ptr<GuideTableCellDelegate> cellDelegate_;
};

}  // namespace kestroval
