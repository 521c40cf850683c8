#pragma once
// The rating row of a detail page: on the left a detail button showing the object's location (or, in
// the note form, the word for notes), on the right five small stars of the average that open the star
// tooltip; tablets also show the average and votes as text. The row reads the ratings once at setup; the
// page posts a changed choice when the tooltip closes and asks for the ratings again with the row as the
// reply's receiver (`ratingsReplyDelegate`).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "details/cells/DetailDataSources.h"
#include "details/cells/LocationButton.h"
#include "details/ratings/RatingsSummary.h"
#include "details/ratings/StarTooltipViewController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"
#include "ui/ToolTipView.h"

namespace kestroval {

class KTServiceRequest;
struct KTQueuedRequestDelegate;

class DetailsRatingCell : public platform::View {
 public:
  static constexpr double kHeight = 65;
  static constexpr double kTallHeight = 80;
  // Where the detail text starts in its part of the row.
  static constexpr double kLabelMargin = 20;
  static constexpr double kTabletRatingsWidth = 205;

  static std::shared_ptr<DetailsRatingCell> cellWithRatingDataSourceLocationDataSource(
      const std::shared_ptr<RatingButtonDelegate>& ratings, const std::shared_ptr<LocationButtonDelegate>& location,
      double width = 320);
  static std::shared_ptr<DetailsRatingCell> cellWithRatingDataSource(const std::shared_ptr<RatingButtonDelegate>& ratings,
                                                                     double width = 320);
  ~DetailsRatingCell() override;

  void setDetailLabelText(const std::string& text);
  void resize();
  void setRatingsWithValue(float value);
  int getMyRatings() const { return starToolTip_->myRating(); }
  void displayRatingsToolTip();
  // The detail button's arrow as it is before a press. A press leaves the highlighted arrow over the plain
  // one while the page moves on (to the note editor, to the map); the page calls this when it shows again.
  void restoreDetailArrow();
  // Before a body swipe opens the drawer: a swipe over the open tooltip picks stars instead (false).
  bool canSwipeBodyToRevealContextMenu(platform::Point pointInView, const platform::View& from);
  // Reads a ratings reply (only the ratings read's tag is taken).
  void requestDidCompleteWithResponse(KTServiceRequest& request, const std::string& reply);
  // The receiver the page hands to a new ratings read after its post; it reaches this row while it lives.
  std::weak_ptr<KTQueuedRequestDelegate> ratingsReplyDelegate() const { return replyDelegate_; }

  void setParentView(const std::shared_ptr<platform::View>& view) { parentView_ = view; }
  void setToolTipDelegate(const std::shared_ptr<ToolTipViewProtocol>& delegate) { toolTipDelegate_ = delegate; }
  void setDetailButtonDelegate(const std::shared_ptr<DetailButtonProtocol>& delegate) { detailButtonDelegate_ = delegate; }

  int displayMode() const { return displayMode_; }
  float ratingValue() const { return ratingValue_; }
  std::shared_ptr<ToolTipView> tooltip() const { return tooltip_; }
  std::shared_ptr<StarTooltipViewController> starToolTip() const { return starToolTip_; }
  std::shared_ptr<KTServiceRequest> getRatingsRequest() const { return getRatingsRequest_; }
  std::shared_ptr<platform::View> detailView() const { return detailView_; }
  std::shared_ptr<platform::View> ratingsView() const { return ratingsView_; }
  std::shared_ptr<LocationButton> detailButton() const { return detailButton_; }
  std::shared_ptr<platform::Label> detailLabel() const { return detailLabel_; }
  std::shared_ptr<platform::Button> ratingsButton() const { return ratingsButton_; }
  std::shared_ptr<platform::Label> iPadRatingsLabel() const { return iPadRatingsLabel_; }
  std::shared_ptr<platform::ImageView> arrowImage() const { return arrowImage_; }
  std::shared_ptr<platform::ImageView> arrowImageHighlighted() const { return arrowImageHighlighted_; }
  const std::array<std::shared_ptr<platform::ImageView>, 5>& starImageViews() const { return stars_; }
  const std::array<StarFill, 5>& starFills() const { return starFills_; }

 protected:
  explicit DetailsRatingCell(const platform::Rect& frame);

 private:
  void build();
  void commonInit();
  void load();
  void configureButtons();
  void configureLocationButton();
  void configureNoteButton();
  void detailButtonTouchDown();
  void detailButtonPressed();

  std::weak_ptr<RatingButtonDelegate> ratingsDataSource_;
  std::weak_ptr<LocationButtonDelegate> locationDataSource_;
  std::weak_ptr<DetailButtonProtocol> detailButtonDelegate_;
  std::weak_ptr<ToolTipViewProtocol> toolTipDelegate_;
  std::weak_ptr<platform::View> parentView_;
  std::shared_ptr<ToolTipView> tooltip_;
  int displayMode_ = 0;
  std::shared_ptr<platform::View> detailView_;
  std::shared_ptr<LocationButton> detailButton_;
  std::shared_ptr<platform::Label> detailLabel_;
  std::shared_ptr<platform::Button> ratingsButton_;
  std::shared_ptr<platform::ImageView> arrowImage_;
  std::shared_ptr<platform::ImageView> arrowImageHighlighted_;
  std::array<std::shared_ptr<platform::ImageView>, 5> stars_;
  std::shared_ptr<platform::View> ratingsView_;
  std::shared_ptr<platform::Label> iPadRatingsLabel_;
  std::shared_ptr<StarTooltipViewController> starToolTip_;
  std::shared_ptr<KTServiceRequest> getRatingsRequest_;
  std::shared_ptr<KTQueuedRequestDelegate> replyDelegate_;
  std::array<StarFill, 5> starFills_{};
  float ratingValue_ = 0;
  // The request order of the read whose reply the row shows.
  std::uint64_t shownReadSerial_ = 0;
};

}  // namespace kestroval
