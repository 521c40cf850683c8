/*
 * Builds and runs a row with a detail button on the left, for a location or for notes, and a
 * five-star ratings button on the right. The factory stores the data sources first, then
 * commonInit wires the handlers and load lays out the row and asks for the ratings. The reply
 * passes a tag and a serial check before it fills the stars, the tablet text and the tooltip.
 * Setting the detail text also sets the row's height, so text and layout changes go through
 * setDetailLabelText. Data sources, delegate and parent view are locked at each use and may be
 * gone.
 */
#include "details/ratings/DetailsRatingCell.h"

#include <algorithm>

#include "app/screens/KTDevice.h"
#include "details/ratings/KTRatingsManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "service/KTQueuedRequestDelegate.h"
#include "service/KTServiceRequest.h"
#include "ui/KTControlAdditions.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/SegmentedRowLook.h"

namespace kestroval {

namespace {

constexpr double kPhoneRatingsWidth = 140;
constexpr double kSmallStar = 16;
// With stars 16 wide, a step of 20 leaves a gap of 4 between neighbours.
constexpr double kSmallStarStep = 20;
constexpr double kDetailFontSize = 15;
// Phones measure the detail text against this fixed width instead of the label's real one.
constexpr double kPhoneMeasureWidth = 240;
constexpr double kRowMargin = 2;
constexpr double kTextMargin = 6;
constexpr double kRatingsTextMinimumScale = 0.75;

// An empty star leaves the switch and takes the last return, which also covers a value outside the
// enum, so the result is never null.
const char* starImageName(StarFill fill) {
  switch (fill) {
    case StarFill::Filled: return "star_small_filled";
    case StarFill::Half: return "star_small_half";
    case StarFill::Empty: break;
  }
  return "star_small_empty";
}

}  // namespace

// The sources and displayMode_ must be set before commonInit, because the load at its end already
// reads them. The mode is chosen here once: 1 for a row with a location source, 0 for a notes row.
std::shared_ptr<DetailsRatingCell> DetailsRatingCell::cellWithRatingDataSourceLocationDataSource(
    const std::shared_ptr<RatingButtonDelegate>& ratings, const std::shared_ptr<LocationButtonDelegate>& location,
    double width) {
  auto cell = platform::View::make<DetailsRatingCell>(platform::Rect(0, 0, width, kHeight));
  cell->ratingsDataSource_ = ratings;
  cell->locationDataSource_ = location;
  cell->displayMode_ = location ? 1 : 0;
  cell->commonInit();
  return cell;
}

std::shared_ptr<DetailsRatingCell> DetailsRatingCell::cellWithRatingDataSource(
    const std::shared_ptr<RatingButtonDelegate>& ratings, double width) {
  return cellWithRatingDataSourceLocationDataSource(ratings, nullptr, width);
}

// Only views are made here. Handlers need a weak pointer to the cell, and shared_from_this does
// not work until a shared_ptr owns the object, so they wait for commonInit.
DetailsRatingCell::DetailsRatingCell(const platform::Rect& frame) : View(frame) { build(); }

DetailsRatingCell::~DetailsRatingCell() {
  // The parent view may still hold the tooltip after the cell is gone, so it is cut off from its
  // delegate first.
  if (tooltip_) tooltip_->setDelegate({});
  if (getRatingsRequest_ && getRatingsRequest_->inProgress()) getRatingsRequest_->cancel();
}

// The row's views, as the page's other rows are made: a detail part on the left and a ratings part on the
// right, both as high as the row.
void DetailsRatingCell::build() {
  using namespace platform::Autoresizing;
  const double width = frame().size.width;
  setBackgroundColor(platform::Color::clearColor());
  // At a width of 320 the detail part is 176 wide and runs from 2 to 178, and the ratings part
  // runs from 180 to 318. That leaves 2 at each edge and 2 between them.
  detailView_ = platform::View::create(platform::Rect(2, 0, width - kPhoneRatingsWidth - 4, kHeight));
  detailView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  detailButton_ = LocationButton::create(detailView_->bounds());
  detailButton_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // In a detail part 176 wide the label runs from 44 to 148, just short of the arrow, which starts
  // at 152.
  detailLabel_ = platform::Label::create(platform::Rect(44, 0, detailView_->bounds().size.width - 72, kHeight));
  detailLabel_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  detailLabel_->setFont(platform::Font::systemFontOfSize(kDetailFontSize));
  detailLabel_->setNumberOfLines(2);
  detailLabel_->setBackgroundColor(platform::Color::clearColor());
  const platform::Rect arrowFrame(detailView_->bounds().size.width - 24, (kHeight - 13) / 2, 8, 13);
  arrowImage_ = platform::ImageView::create(arrowFrame);
  arrowImage_->setImage(platform::Image::imageNamed("table-row-arrow"));
  // Has the same frame as the plain arrow and is added after it, so when shown it covers the plain
  // one, which need not be hidden.
  arrowImageHighlighted_ = platform::ImageView::create(arrowFrame);
  arrowImageHighlighted_->setImage(platform::Image::imageNamed("table-row-arrow-black"));
  arrowImageHighlighted_->setHidden(true);
  for (auto& arrow : {arrowImage_, arrowImageHighlighted_})
    arrow->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin | FlexibleBottomMargin);
  detailView_->addSubview(detailButton_);
  detailView_->addSubview(detailLabel_);
  detailView_->addSubview(arrowImage_);
  detailView_->addSubview(arrowImageHighlighted_);
  addSubview(detailView_);

  ratingsView_ = platform::View::create(platform::Rect(width - kPhoneRatingsWidth, 0, kPhoneRatingsWidth - 2, kHeight));
  // The flexible left margin keeps this part at its width by the right edge, while the detail part
  // takes up any change in the row's width.
  ratingsView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleHeight);
  ratingsButton_ = platform::Button::create(ratingsView_->bounds());
  ratingsButton_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  ratingsView_->addSubview(ratingsButton_);
  for (int i = 0; i < 5; ++i) {
    // The stars start at 22, 42, 62, 82 and 102, and the last one ends at 118. configureButtons
    // places the tablet text from that last edge.
    stars_[i] = platform::ImageView::create(
        platform::Rect(22 + i * kSmallStarStep, (kHeight - kSmallStar) / 2, kSmallStar, kSmallStar));
    stars_[i]->setAutoresizingMask(FlexibleTopMargin | FlexibleBottomMargin);
    // Touches on a star must reach the button beneath it, so the images take none themselves.
    stars_[i]->setUserInteractionEnabled(false);
    ratingsButton_->addSubview(stars_[i]);
  }
  // This label is made on every device but gets a parent only in configureButtons on a tablet. The
  // width of 90 is provisional and is replaced there.
  iPadRatingsLabel_ = platform::Label::create(platform::Rect(0, 0, 90, kHeight));
  iPadRatingsLabel_->setFont(platform::Font::systemFontOfSize(12));
  iPadRatingsLabel_->setNumberOfLines(2);
  iPadRatingsLabel_->setAdjustsFontSizeToFitWidth(true);
  // At a font size of 12, a scale of 0.75 lets the text shrink to 9 at the least.
  iPadRatingsLabel_->setMinimumScaleFactor(kRatingsTextMinimumScale);
  iPadRatingsLabel_->setBackgroundColor(platform::Color::clearColor());
  iPadRatingsLabel_->setUserInteractionEnabled(false);
  addSubview(ratingsView_);
  // Gives the stars their images and the button its spoken label before any reply has come.
  setRatingsWithValue(0);
}

// Must run after a shared_ptr owns the cell, because shared_from_this throws otherwise. load comes
// last so that the reply delegate exists when the request is made.
void DetailsRatingCell::commonInit() {
  starToolTip_ = StarTooltipViewController::create();
  // A reply writes into the tooltip's controller even if the tip was never opened, so its view is
  // loaded now.
  starToolTip_->loadViewIfNeeded();
  replyDelegate_ = std::make_shared<KTQueuedRequestDelegate>();
  std::weak_ptr<DetailsRatingCell> weak = std::static_pointer_cast<DetailsRatingCell>(shared_from_this());
  // The cell owns replyDelegate_, which owns this function. A strong pointer back to the cell
  // would close a cycle and the cell would never be released.
  replyDelegate_->requestDidCompleteWithResponse = [weak](KTServiceRequest& request, const std::string& reply) {
    if (auto self = weak.lock()) self->requestDidCompleteWithResponse(request, reply);
  };
  // Taking the parsed reply too lets the request show the service's "error" alert.
  replyDelegate_->requestDidCompleteWithObject = [](KTServiceRequest&, const platform::Value&) {};
  // A failed read is only logged: the stars keep what they last showed, which is a rating of 0 if
  // no reply has come yet.
  replyDelegate_->requestDidPermanentlyFailWithError = [](KTServiceRequest&, const platform::Error& error) {
    KT_LOG("Ratings read failed: " + error.localizedDescription);
  };
  ratingsButton_->addTargetActionForControlEvents(
      weak, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->displayRatingsToolTip();
      },
      platform::ControlEvents::TouchUpInside);
  // Touch down and touch cancel share one handler, since both put the arrows back to their plain
  // state.
  detailButton_->addTargetActionForControlEvents(
      weak, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->detailButtonTouchDown();
      },
      platform::ControlEvents::TouchDown | platform::ControlEvents::TouchCancel);
  detailButton_->addTargetActionForControlEvents(
      weak, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->detailButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  load();
}

// Can run again for a fresh read. Storing the new request does not cancel the one before it; a
// late answer from that one is sorted out by serial in requestDidCompleteWithResponse. The stored
// request is the one the destructor cancels.
void DetailsRatingCell::load() {
  configureButtons();
  auto ratings = ratingsDataSource_.lock();
  if (ratings && ratings->isRatingEnabled()) getRatingsRequest_ = ratings->getRatings(replyDelegate_);
}

void DetailsRatingCell::configureButtons() {
  auto background = segmentedButtonImage("segmented-button-bgd");
  // The two buttons have different static types, and a braced list needs a single one, hence the
  // cast to the base class.
  for (const auto& button : {std::static_pointer_cast<platform::Button>(detailButton_), ratingsButton_}) {
    button->setBackgroundImageForState(background, platform::ControlState::Normal);
    button->setBackgroundImageForState(background, platform::ControlState::Highlighted);
  }
  const double width = frame().size.width;
  if (KTDevice::isPad()) {
    platform::Rect detail = detailView_->frame();
    detailView_->setFrame(platform::Rect(detail.origin.x, detail.origin.y, width - kTabletRatingsWidth, detail.size.height));
    platform::Rect ratings = ratingsView_->frame();
    ratingsView_->setFrame(platform::Rect(width - kTabletRatingsWidth, ratings.origin.y, kTabletRatingsWidth, ratings.size.height));
    // The ratings part ends at the row's edge: its button keeps the row's right margin, and the average
    // and votes take the room right of the stars inside it, on two lines when one is too short.
    const platform::Rect button = ratingsButton_->frame();
    ratingsButton_->setFrame(platform::Rect(button.origin.x, button.origin.y, kTabletRatingsWidth - kRowMargin,
                                            button.size.height));
    // The last star ends at 118, so the text starts at 133. The max below keeps the label's width
    // from going negative when the button is too narrow for it.
    const double textX = stars_[4]->frame().maxX() + 15;
    iPadRatingsLabel_->setFrame(platform::Rect(textX, 0, std::max(0.0, ratingsButton_->frame().size.width - textX - kTextMargin),
                                               ratingsButton_->frame().size.height));
    iPadRatingsLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin |
                                           platform::Autoresizing::FlexibleBottomMargin);
    ratingsButton_->addSubview(iPadRatingsLabel_);
    // The detail part has just changed width and its label with it. Tablets measure against the
    // label's real width, so the row's height must be worked out again.
    resize();
  }
  if (displayMode_ == 1) configureLocationButton();
  else configureNoteButton();
  auto ratings = ratingsDataSource_.lock();
  // A ratings source that no longer exists counts as ratings switched off. The detail part then
  // takes the whole row less its margins: at a width of 320 it runs from 2 to 318.
  if (!ratings || !ratings->isRatingEnabled()) {
    ratingsView_->setHidden(true);
    platform::Rect detail = detailView_->frame();
    detailView_->setFrame(platform::Rect(detail.origin.x, detail.origin.y, width - 4, detail.size.height));
  }
}

void DetailsRatingCell::configureLocationButton() {
  auto location = locationDataSource_.lock();
  // A location source that is gone is treated like a place without a map: the button is disabled,
  // has no arrow and gets an empty title.
  if (location && location->hasMap()) {
    detailButton_->setBackgroundImageForState(segmentedButtonImage("segmented-button-bgd"), platform::ControlState::Normal);
    detailButton_->setBackgroundImageForState(segmentedButtonImage("segmented-button-bgd-highlight"),
                                              platform::ControlState::Highlighted);
    detailButton_->setImageForState(platform::Image::imageNamed("snow-button-icon-location"),
                                    platform::ControlState::Highlighted);
    detailButton_->setEnabled(true);
    arrowImage_->setHidden(false);
  } else {
    auto empty = segmentedButtonImage("segmented-button-bgd-empty");
    detailButton_->setBackgroundImageForState(empty, platform::ControlState::Normal);
    detailButton_->setBackgroundImageForState(empty, platform::ControlState::Highlighted);
    detailButton_->setEnabled(false);
    arrowImage_->setHidden(true);
  }
  setDetailLabelText(location ? location->getLocationTitleString() : std::string());
  // The button shows its icon only while pressed, so the place's name starts at the row's margin like
  // the notes form's text, not after an empty icon's room.
  platform::Rect label = detailLabel_->frame();
  // Only x moves. The width stays the one the text was measured with, so the row's height still
  // holds.
  detailLabel_->setFrame(platform::Rect(kLabelMargin, label.origin.y, label.size.width, label.size.height));
}

void DetailsRatingCell::configureNoteButton() {
  detailButton_->setBackgroundImageForState(segmentedButtonImage("segmented-button-bgd"), platform::ControlState::Normal);
  detailButton_->setBackgroundImageForState(segmentedButtonImage("segmented-button-bgd-highlight"),
                                            platform::ControlState::Highlighted);
  detailButton_->setEnabled(true);
  arrowImage_->setHidden(false);
  // The notes form has no icon, so the normal state's image is cleared.
  detailButton_->setImageForState(nullptr, platform::ControlState::Normal);
  setDetailLabelText(platform::localizedString("NOTES"));
  platform::Rect label = detailLabel_->frame();
  detailLabel_->setFrame(platform::Rect(kLabelMargin, label.origin.y, label.size.width, label.size.height));
}

// Sets the text as label and spoken name, then measures it and resizes the whole row to kHeight or
// kTallHeight. The subviews follow through their autoresizing masks. Whatever is laid out by this
// row's height has to read it again after the call.
void DetailsRatingCell::setDetailLabelText(const std::string& text) {
  detailLabel_->setText(text);
  detailButton_->setAccessibilityLabel(text);
  detailButton_->setLocationLabel(detailLabel_);
  double measureWidth = detailLabel_->frame().size.width;
  platform::Font font = detailLabel_->font();
  if (KTDevice::isPad()) {
    // The largest and smallest size passed are both 15, so the text is not meant to shrink; a long
    // one makes the row taller instead.
    font = dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(*detailLabel_, text, font.fontName(),
                                                                         kDetailFontSize, kDetailFontSize);
  } else {
    // A throwaway label of the fixed phone width stands in for the real one, so the outcome does
    // not depend on how wide the label is at the moment.
    auto scratch = platform::Label::create(platform::Rect(detailLabel_->frame().origin.x, detailLabel_->frame().origin.y,
                                                          kPhoneMeasureWidth, detailLabel_->frame().size.height));
    scratch->setFont(font);
    font = dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(*scratch, text, font.fontName(), kDetailFontSize,
                                                                         kDetailFontSize);
    measureWidth = kPhoneMeasureWidth;
  }
  double height = kHeight;
  // Empty text is not measured and keeps the normal height. The 1000 only gives wrapped text room
  // to grow; a measured height of exactly 21 still counts as short, and anything above it makes
  // the row tall.
  if (!text.empty() &&
      ktSizeWithFontConstrainedToSize(text, font, platform::Size{measureWidth, 1000}).height > 21) {
    height = kTallHeight;
  }
  platform::Rect row = frame();
  setFrame(platform::Rect(row.origin.x, row.origin.y, row.size.width, height));
  // Without a theme, or where the theme lacks one of the two colours, the label keeps the colour
  // it has.
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->segmented_button_main_default()) detailLabel_->setTextColor(*c);
    if (auto c = theme->segmented_button_main_highlighted()) detailLabel_->setHighlightedTextColor(*c);
  }
}

// Feeds the label its own text again for the sake of the measuring. On phones the measuring width
// is fixed, so the same text gives the same height.
void DetailsRatingCell::resize() { setDetailLabelText(detailLabel_->text()); }

void DetailsRatingCell::setRatingsWithValue(float value) {
  starFills_ = starFillsForRating(value);
  // starFills_ must have at least as many entries as there are star views, as it is read with
  // their index.
  for (size_t i = 0; i < stars_.size(); ++i) stars_[i]->setImage(platform::Image::imageNamed(starImageName(starFills_[i])));
  ratingsButton_->setAccessibilityLabel(platform::stringWithFormat("%.2f of 5 stars", static_cast<double>(value)));
}

void DetailsRatingCell::requestDidCompleteWithResponse(KTServiceRequest& request, const std::string& reply) {
  // Replies to requests with another tag are left alone, so they touch neither the stars nor the
  // stored serial.
  if (request.tag() != KTRatingsManager::kReadTag) return;
  // A read still running when the page asks again can answer after the newer one: its votes are older.
  if (request.serial() < shownReadSerial_) return;
  // The stored serial never goes down. Once 7 has been shown, a reply with 6 is dropped above,
  // while 8, or 7 again, gets through.
  shownReadSerial_ = request.serial();
  const RatingsSummary summary = RatingsSummary::fromReply(reply);
  ratingValue_ = summary.average();
  // An average of 4.25 from 12 votes reads "(4.25 / 12 ...)", ending in the localized word for
  // votes.
  if (KTDevice::isPad()) {
    iPadRatingsLabel_->setText(platform::stringWithFormat("(%.2f / %.0f %s)", static_cast<double>(ratingValue_),
                                                          static_cast<double>(summary.numRatings),
                                                          platform::localizedString("VOTES").c_str()));
  }
  setRatingsWithValue(ratingValue_);
  starToolTip_->setRatingsWithValueAndTotalVotesAndUserRating(ratingValue_, summary.numRatings, summary.deviceRating);
}

// The tooltip is made on the first tap that finds a parent view and is reused afterwards, so
// showHide can both open and close it. Without a parent on that first tap, nothing happens.
void DetailsRatingCell::displayRatingsToolTip() {
  auto parent = parentView_.lock();
  if (!tooltip_) {
    if (!parent) return;
    tooltip_ = ToolTipView::createWithUIObjPositionAndViewAndCustomView(ratingsButton_, parent, starToolTip_->view());
    tooltip_->view()->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                          platform::Autoresizing::FlexibleRightMargin |
                                          platform::Autoresizing::FlexibleBottomMargin);
    tooltip_->setDelegate(toolTipDelegate_);
  }
  // The tip is raised only if it already sits in this parent, so that views added since then do
  // not cover it.
  if (parent && tooltip_->view()->superview() == parent) parent->bringSubviewToFront(tooltip_->view());
  tooltip_->showHide();
  starToolTip_->animateStars();
}

// Returns false only for a touch inside the open tooltip. Such a touch is also passed on to the
// stars, so calling this is more than a question: it can register a rating touch.
bool DetailsRatingCell::canSwipeBodyToRevealContextMenu(platform::Point pointInView, const platform::View& from) {
  if (!tooltip_ || tooltip_->isHidden()) return true;
  auto tipView = tooltip_->view();
  // A frame is given in its superview's coordinates, so the point is converted to those before the
  // test. The stars then get it in their own view's coordinates.
  const platform::Point inParent = from.convertPointToView(pointInView, tipView->superview().get());
  if (!tipView->frame().containsPoint(inParent)) return true;
  starToolTip_->registerTouchAtPoint(from.convertPointToView(pointInView, starToolTip_->view().get()));
  return false;
}

// The plain arrow stays as the button's form set it (a location without a map shows none).
void DetailsRatingCell::restoreDetailArrow() { arrowImageHighlighted_->setHidden(true); }

// Clears the dark arrow that detailButtonPressed leaves showing. A disabled button sends no
// touches, so a place without a map does not get an arrow this way.
void DetailsRatingCell::detailButtonTouchDown() {
  arrowImageHighlighted_->setHidden(true);
  arrowImage_->setHidden(false);
}

void DetailsRatingCell::detailButtonPressed() {
  if (auto delegate = detailButtonDelegate_.lock()) {
    std::weak_ptr<DetailButtonProtocol> weakDelegate = delegate;
    std::weak_ptr<DetailsRatingCell> weak = std::static_pointer_cast<DetailsRatingCell>(shared_from_this());
    // The block holds only weak pointers: if the cell or the delegate is released before it runs,
    // the call is dropped and neither is kept alive for it.
    platform::dispatchMain([weakDelegate, weak] {
      auto d = weakDelegate.lock();
      auto self = weak.lock();
      if (d && self) d->detailButtonPressed(*self);
    });
  }
  // The dark arrow stays on after the press until restoreDetailArrow or the next touch hides it.
  arrowImageHighlighted_->setHidden(false);
  arrowImage_->setHidden(false);
}

}  // namespace kestroval
