/*
 * Builds and runs one scrolling detail page, for a single POI record or, when there is none, for
 * the current guide. The parameters settle poi_ before the view loads. viewDidLoad then copies it
 * into poiRecord_, reads the locations and the to-do flag from that copy, and appends the rows
 * from top to bottom, so the order of its steps is the order on screen. Whether poi_ is set
 * decides between the two kinds of page throughout. Taps, tooltip events and web view loads come
 * back through delegates or closures holding weak references, and to-do changes end in
 * updateTaskButton, which also rebuilds the drawer.
 */
#include "details/poi/PoiViewController.h"

#include <cmath>
#include <cstdlib>

#include "app/AnalyticsLogger.h"
#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTTodo.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "data/ShareText.h"
#include "data/Venue.h"
#include "details/cells/DetailsHeaderCell.h"
#include "details/cells/DetailsObjectLinkCell.h"
#include "details/cells/LocationButtonTableCell.h"
#include "details/description/DetailsDescriptionWebView.h"
#include "details/page/DetailRowStack.h"
#include "details/page/DetailShareTexts.h"
#include "details/page/DetailSmallMap.h"
#include "details/pois/PoiTaskObject.h"
#include "details/ratings/DetailsRatingCell.h"
#include "details/ratings/KTRatingsManager.h"
#include "details/ratings/RatingPostGate.h"
#include "feeds/photos/PhotoShareSheet.h"
#include "home/share/ContextMenuShareViewController.h"
#include "maps/KTMapsViewController.h"
#include "notes/note/NoteViewController.h"
#include "notes/todo/TaskCreationViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "service/KTQueuedRequestDelegate.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "service/KTSyncManager.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTFooterButton.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTableView.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

// The integer value of a text as the platform reads one: its leading number, 0 without one.
int poiPageIntegerValue(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

double poiPageScreenHeight() { return platform::Screen::mainScreen().bounds().size.height; }

// Gives null for a missing name, an empty name and a name the data store can't resolve. Callers
// treat null as "no picture", so none of these cases needs its own handling.
std::shared_ptr<const platform::Image> poiPagePicture(const std::optional<std::string>& name) {
  if (!name || name->empty()) return nullptr;
  // Names come from the guide's database: only the data store's safe join reaches a file.
  auto path = SQLManager::sharedSQLManager().pathForResource(*name);
  return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

std::shared_ptr<PoiViewController> PoiViewController::create() {
  return std::shared_ptr<PoiViewController>(new PoiViewController());
}

// The POI and the flag are set before the parameters are read: readParameters stops early on the
// flag, and without it would reset poi_ and look up "id" instead.
std::shared_ptr<PoiViewController> PoiViewController::createWithPoi(const POI& poi, const KTParameters& parameters) {
  auto page = create();
  page->poi_ = poi;
  page->poiHandedOver_ = true;
  page->setupWithParameters(parameters);
  return page;
}

// The gate is made here and not on first use, so prevRating and the tooltip handlers can use it
// without a null check.
PoiViewController::PoiViewController() : ratingGate_(std::make_unique<RatingPostGate>()) {}

// The web view and the rating row are shared with the row stack and may outlive the page, so their
// links back to it are cut here. The rating row is held weakly and may already be gone.
PoiViewController::~PoiViewController() {
  if (descriptionWebView_) {
    descriptionWebView_->stopLoading();
    descriptionWebView_->setDelegate({});
    descriptionWebView_->onDidFinishLoad = nullptr;
  }
  // rateRequest_ is set when a rating is posted and is not cleared by the reply. Cancelling by tag
  // is the fallback for when the page holds no request.
  if (rateRequest_) {
    rateRequest_->cancel();
  } else if (auto service = KTService::sharedService()) {
    service->cancelRequestWithTag(KTRatingsManager::kRateTag);
  }
  if (auto row = detailsRatingCell_.lock()) {
    row->setToolTipDelegate({});
    row->setDetailButtonDelegate({});
    if (auto tooltip = row->tooltip()) tooltip->setDelegate({});
  }
}

// Works only once a shared_ptr owns the page, which create() ensures. Calling it from the
// constructor or the destructor would throw std::bad_weak_ptr.
std::shared_ptr<PoiViewController> PoiViewController::self() {
  return std::static_pointer_cast<PoiViewController>(shared_from_this());
}

void PoiViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  readParameters(parameters);
}

// A missing "category_id" leaves the earlier category in place, whereas poi_ is dropped before
// "id" is looked at, so parameters without an id give the guide's page. The id is read by its
// leading digits: "42/" becomes 42, and "abc" becomes 0, which is then looked up like any other
// id.
void PoiViewController::readParameters(const KTParameters& parameters) {
  if (auto category = parameters.find("category_id"); category != parameters.end()) categoryComingFrom_ = category->second;
  if (poiHandedOver_) return;
  poi_.reset();
  if (auto id = parameters.find("id"); id != parameters.end())
    poi_ = PoiStoreManager::sharedManager().getPoiWithId(poiPageIntegerValue(id->second));
}

// The base call comes first because the shared views are built into the view it loads. viewDidLoad
// and applyTheme use views_ without checking it, so they depend on this having run.
void PoiViewController::loadView() {
  ModularViewController::loadView();
  views_ = DetailPageViews::build(*view(), {.footerHeight = kTodoContainerHeight,
                                            .subheaderStyle = DetailPageViews::SubheaderStyle::TitleAndRight});
}

// The static empty vector gives callers a valid reference to hold even before viewDidLoad has made
// the row stack.
const std::vector<std::shared_ptr<platform::View>>& PoiViewController::uiviewArray() const {
  static const std::vector<std::shared_ptr<platform::View>> none;
  return rows_ ? rows_->uiviewArray() : none;
}

int PoiViewController::totalHeightOfViews() const { return rows_ ? rows_->totalHeightOfViews() : 0; }

int PoiViewController::prevRating() const { return ratingGate_->prevRating(); }

// False until viewDidLoad has read the locations, and false on the guide's page, where
// poiLocations_ stays empty.
bool PoiViewController::hasInteractiveLocation() const { return DetailSmallMap::hasInteractiveLocation(poiLocations_); }

// A colour the theme doesn't define leaves the present one as it is. The description may not exist
// yet when a theme arrives, which is why appendDescriptionRow applies the current theme itself.
void PoiViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  views_.applyTheme(theme);
  if (auto c = theme.base_header_shine()) views_.bottomShine->setBackgroundColor(*c);
  if (views_.blurredCover) views_.blurredCover->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (descriptionWebView_) descriptionWebView_->applyTheme(theme);
}

// ---- building the rows ----

void PoiViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // The record is a shared copy, which the rating, location and link rows hold together with the
  // page. The locations must be read before fillFromPoi, which uses them to decide on the small
  // map.
  if (poi_) {
    poiRecord_ = std::make_shared<POI>(*poi_);
    poiLocations_ = poiRecord_->getLocations();
    enableTodo_ = poiRecord_->enabledTodo();
  }
  if (enableTodo_) todoTag_ = kTodoTag;

  auto root = view();
  root->setBackgroundColor(platform::Color::colorWithPatternImage(platform::Image::imageNamed("textured_dark_gray_bgd")));
  views_.tableView->setBackgroundColor(platform::Color::clearColor());
  views_.tableView->setSeparatorColor(platform::Color::clearColor());
  // Made before the fill and layout steps below, since they append their rows to it.
  rows_ = DetailRowStack::create(views_, weak_from_this());
  // The page owns the row stack and the stack owns these closures, so capturing the page strongly
  // would form a cycle and neither would be freed.
  std::weak_ptr<PoiViewController> weak = self();
  rows_->heightForRow = [weak](size_t row, platform::View& rowView) -> std::optional<double> {
    auto page = weak.lock();
    return page ? page->heightForRow(row, rowView) : std::nullopt;
  };
  // Adds up what lies above the end of the title header: its own height, plus the picture's unless
  // that is hidden, with the fraction cut off. A header of 80.5 under a picture of 200 gives 280,
  // and without the picture 80. With a small map the picture view itself isn't hidden, only the
  // area around it, so its height still counts.
  rows_->stickyThreshold = [weak]() -> double {
    auto page = weak.lock();
    if (!page || !page->detailHeaderCell_) return 0;
    double threshold = page->detailHeaderCell_->frame().size.height;
    if (!page->views_.imageView->isHidden()) threshold += page->views_.imageView->frame().size.height;
    return std::trunc(threshold);
  };
  rows_->placeSubheader(*root);

  std::shared_ptr<const platform::Image> headerImage;
  std::string description;
  std::string rightText;
  // With neither a POI nor an open guide nothing is filled in. The texts keep their empty values,
  // and the page is laid out without a picture, rating row or links row.
  if (poi_) {
    fillFromPoi(headerImage, description, rightText);
  } else if (guide) {
    fillFromGuide(*guide, headerImage, description);
  }
  if (!enableTodo_) rows_->hideFooter();
  setTitle(poiTitle_);
  views_.subTitleLabel->setText(poiTitle_);
  views_.subTitleDetailLabel->setText(rightText);
  // The tablet footer grows upwards: the top moves up by the same amount as the height gains, so
  // the bottom edge stays put. A footer at 700 with height 60 becomes one at 693 with height 67,
  // and both end at 760.
  if (KTDevice::isPad()) {
    auto frame = views_.footerContainer->frame();
    views_.footerContainer->setFrame(platform::Rect(frame.origin.x, frame.origin.y - kTabletTodoGrowth, frame.size.width,
                                                    frame.size.height + kTabletTodoGrowth));
  }
  // Must run before the title header is appended, because it may add the spacer that has to be the
  // first row. It also needs ktmap_ and the header image as the fill step left them.
  layoutHeaderArea(headerImage);

  detailHeaderCell_ = DetailsHeaderCell::create(root->bounds().size.width);
  detailHeaderCell_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  detailHeaderCell_->setTitleTextAndSubLabelAndSublabel2AndIconImagePathAndShowArrow(
      poiTitle_, poiSubtitle_, poiSubtitle2_, poiThumbnailImage_, headerImage != nullptr || ktmap_ != nullptr);
  rows_->appendRow(detailHeaderCell_);
  appendRatingRows(guide);
  appendDescriptionRow(description);
  appendLinksRow();

  auto button = views_.footerButton;
  button->setHidden(false);
  // The footer's own look: the plain bar, and the pressed one while the POI is on the to-do list.
  for (auto [name, state] : {std::pair{"footer-button-up", platform::ControlState::Normal},
                             std::pair{"footer_button_selected", platform::ControlState::Selected},
                             std::pair{"footer_button_selected", platform::ControlState::Highlighted}}) {
    if (auto image = platform::Image::imageNamed(name))
      button->setBackgroundImageForState(image->resizableImageWithCapInsets({1, 0, 1, 0}, platform::Image::ResizingMode::Stretch),
                                         state);
  }
  button->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto page = weak.lock()) page->todoButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  // Comes last because it also builds the drawer, which needs the title, the locations and the
  // to-do flag settled above.
  updateTaskButton();
}

// The label is used twice, as the subtitle in the title header and as the right-hand text of the
// bar. The picture, description and right-hand text go back to viewDidLoad through the references,
// as they are only needed while building the page.
void PoiViewController::fillFromPoi(std::shared_ptr<const platform::Image>& headerImage, std::string& description,
                                    std::string& rightText) {
  poiTitle_ = poi_->name.value_or("");
  poiSubtitle_ = poi_->label;
  poiSubtitle2_.reset();
  poiThumbnailImage_ = poi_->subimage.value_or("");
  headerImage = poiPagePicture(poi_->image);
  description = poi_->description();
  rightText = poi_->label.value_or("");
  // The test is on the image's name, not on whether it loaded: a POI that names a picture which
  // can't be found gets neither the picture nor the map. The picture area is hidden while the map
  // takes its place, and layoutHeaderArea leaves it hidden as long as ktmap_ is set.
  if (poi_->image.value_or("").empty() && hasInteractiveLocation()) {
    ktmap_ = DetailSmallMap::embed(poiLocations_, *view(), views_.bgFiller);
    views_.imageEntireView->setHidden(true);
  }
}

// The two address lines are set only when the guide has a venue. There is no right-hand text for a
// guide, so the bar shows the name alone.
void PoiViewController::fillFromGuide(const Guide& guide, std::shared_ptr<const platform::Image>& headerImage,
                                      std::string& description) {
  poiTitle_ = guide.name.value_or("");
  headerImage = guide.coverImage();
  if (auto venue = guide.venue()) {
    poiSubtitle_ = venue->streetString();
    poiSubtitle2_ = venue->cityStateZipcodeString();
  }
  poiThumbnailImage_.clear();
  description = guide.description();
}

void PoiViewController::layoutHeaderArea(const std::shared_ptr<const platform::Image>& headerImage) {
  auto area = views_.imageEntireView;
  auto picture = views_.imageView;
  // True whenever the POI has a subimage, even beside a full picture. It makes a difference only
  // when picture and map are both missing, where it keeps the picture area and its spacer row.
  const bool thumbnailOnly = poi_ && !poi_->subimage.value_or("").empty();
  if (!headerImage && !ktmap_ && !thumbnailOnly) {
    area->setHidden(true);
    picture->setHidden(true);
    auto frame = views_.bgFiller->frame();
    // No spacer row is appended on this path, so the title header becomes the first row and the
    // filler moves up to a fixed top to match.
    views_.bgFiller->setFrame(platform::Rect(frame.origin.x, kNoPictureFillerTop, frame.size.width, frame.size.height));
    return;
  }
  views_.tableView->setHasMap(true);
  picture->setImage(headerImage);
  if (headerImage) {
    const auto size = headerImage->size();
    // Only pictures wider than high fill the area: 640 by 480 gives about 1.33 and fills, while
    // 480 by 640 gives 0.75 and is fitted whole, as is a square at exactly 1. The height test
    // keeps a zero out of the division.
    const bool wide = size.height > 0 && size.width / size.height > 1;
    picture->setContentMode(wide ? platform::ContentMode::ScaleAspectFill : platform::ContentMode::ScaleAspectFit);
  }
  if (!ktmap_) area->setHidden(false);
  // The tablet height has to be set before the lines below, as both the decoration's offset and
  // the spacer row take the picture's height from its frame.
  if (KTDevice::isPad()) rows_->setPictureAreaHeightForOrientation(interfaceOrientation());
  auto decor = views_.decorImageView->frame();
  // The offset is added to the present position, so running this method a second time would push
  // the decoration down again. It is called once, from viewDidLoad.
  decor.origin.y += picture->frame().size.height;
  views_.decorImageView->setFrame(decor);
  spacerRow_ = DetailRowStack::makeSpacerRow(platform::Screen::mainScreen().bounds().size.width, picture->frame().size.height);
  rows_->appendRow(spacerRow_);
}

void PoiViewController::appendRatingRows(const std::shared_ptr<Guide>& guide) {
  const double width = view()->bounds().size.width;
  std::shared_ptr<DetailsRatingCell> ratingRow;
  // One data source object serves both the rating and the location side, each through its own
  // interface, so the two always read the same record.
  if (poi_) {
    auto source = std::make_shared<RecordDataSource<POI>>(poiRecord_);
    ratingsSource_ = source;
    locationSource_ = source;
  } else if (guide) {
    auto source = std::make_shared<RecordDataSource<Guide>>(guide);
    ratingsSource_ = source;
    locationSource_ = source;
  }
  // When notes are allowed for a POI, the rating row's detail button is needed for the note, so
  // the location gets a row of its own. Otherwise one row carries both rating and location, and it
  // is left out only for a POI with rating off and no locations. detailButtonPressed repeats this
  // condition, so the two must change together.
  if (guide && guide->optionsAllowNotes() && poi_) {
    ratingRow = DetailsRatingCell::cellWithRatingDataSource(ratingsSource_, width);
    // Set early because refreshNotesButton reaches the row through this member. The member is
    // weak, so until the row is appended only the local pointer keeps it alive.
    detailsRatingCell_ = ratingRow;
    refreshNotesButton();
    if (!poiLocations_.empty()) {
      locationButtonView_ = KTRowButton::createWithFrameTableCellIdentifierDataSource(
          platform::Rect(0, 0, width, kLocationRowHeight), LocationButtonTableCell::kInterfaceName,
          std::shared_ptr<void>(locationSource_));
      locationButtonView_->setDelegate(std::static_pointer_cast<KTRowButtonDelegate>(self()));
    }
  } else if (!poi_ || poi_->enabledRating() || !poiLocations_.empty()) {
    if (ratingsSource_) ratingRow = DetailsRatingCell::cellWithRatingDataSourceLocationDataSource(ratingsSource_, locationSource_, width);
  }
  if (!ratingRow) return;
  detailsRatingCell_ = ratingRow;
  ratingRow->setToolTipDelegate(std::static_pointer_cast<ToolTipViewProtocol>(self()));
  ratingRow->setDetailButtonDelegate(std::static_pointer_cast<DetailButtonProtocol>(self()));
  if (auto theme = KTThemeManager::sharedManager().currentTheme(); theme && theme->app_bgd())
    ratingRow->setBackgroundColor(*theme->app_bgd());
  ratingRow->setParentView(views_.tableView);
  rows_->appendRow(ratingRow);
  if (locationButtonView_) rows_->appendRow(locationButtonView_);
}

// The row starts at a small fixed height, as the real one is known only after the text has loaded.
// The callback is attached and the row appended before loading starts, so the end of the load
// finds both in place.
void PoiViewController::appendDescriptionRow(const std::string& description) {
  descriptionWebView_ = DetailsDescriptionWebView::create(platform::Screen::mainScreen().bounds().size.width, kDescriptionHeight);
  descriptionWebView_->setHostController(weak_from_this());
  descriptionWebView_->setCoverFadeDuration(kCoverFadeDuration);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) descriptionWebView_->applyTheme(*theme);
  std::weak_ptr<PoiViewController> weak = self();
  descriptionWebView_->onDidFinishLoad = [weak](DetailsDescriptionWebView&) {
    if (auto page = weak.lock()) page->descriptionDidLoad();
  };
  rows_->appendRow(descriptionWebView_);
  descriptionWebView_->loadDescription(description, DetailsDescriptionWebView::Wrapping::Div);
}

void PoiViewController::appendLinksRow() {
  if (!poiRecord_ || poiRecord_->links.value_or("").empty()) return;
  detailLinksCell_ = DetailsObjectLinkCell::initWithPoi(poiRecord_, view()->bounds().size.width);
  detailLinksCell_->setParentNavigationController(navigationController());
  auto links = detailLinksCell_->view();
  links->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  links->setAutoresizesSubviews(true);
  rows_->appendRow(links);
}

// ---- heights, loading, rotation ----

std::optional<double> PoiViewController::heightForRow(size_t row, platform::View& rowView) {
  // An empty result means that this page sets no height for the row. The last two checks only
  // refresh their row on a tablet and then fall through to that empty result.
  const bool tablet = KTDevice::isPad();
  // On a tablet the first row takes the picture's height less a small inset, so a picture 300 high
  // gives 294. A POI that names no image is excluded.
  if (row == 0 && tablet && (!poi_ || !poi_->image.value_or("").empty()))
    return views_.imageView->frame().size.height - kTabletRowImageInset;
  if (&rowView == descriptionWebView_.get()) return descriptionWebView_->measureRowHeight(poiPageScreenHeight());
  if (tablet && &rowView == detailHeaderCell_.get())
    detailHeaderCell_->setTitleTextAndSubLabelAndSublabel2(poiTitle_, poiSubtitle_, poiSubtitle2_);
  if (auto rating = detailsRatingCell_.lock(); tablet && rating && &rowView == rating.get()) rating->resize();
  return std::nullopt;
}

// The reload makes the table ask for the heights again, now that the description can be measured.
// The filler is placed afterwards because its position depends on those heights.
void PoiViewController::descriptionDidLoad() {
  views_.tableView->reloadData();
  rows_->placeFillerBelowRows(poiPageScreenHeight());
}

// The height is the screen's plus the filler's own top, which is enough to cover a full screen
// below the rows. With rows totalling 900 on a screen 1024 high, the filler starts at 800 and is
// 1824 high. Nothing happens when a rotation arrives before the rows exist.
void PoiViewController::placeFillerAfterRotation() {
  if (!rows_) return;
  const double total = rows_->calculateTotalViewHeight() - kRotationFillerLift;
  auto frame = views_.bgFiller->frame();
  views_.bgFiller->setFrame(platform::Rect(frame.origin.x, total, frame.size.width, poiPageScreenHeight() + total));
}

void PoiViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  if (ktmap_) ktmap_->willRotateToInterfaceOrientationDuration(orientation, duration);
}

void PoiViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                          double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (ktmap_) ktmap_->willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (!rows_) return;
  // The order matters: the picture area gets its height for the new orientation, the reload then
  // measures the rows again, and the filler goes last because it is placed from their new total.
  views_.tableView->beginUpdates();
  rows_->setPictureAreaHeightForOrientation(orientation);
  views_.tableView->endUpdates();
  views_.tableView->reloadData();
  placeFillerAfterRotation();
}

void PoiViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  if (ktmap_) ktmap_->didRotateFromInterfaceOrientation(fromOrientation);
  // Setting the same texts again lets the header fit them to the new width. That can change its
  // height, so the filler is placed once more.
  if (detailHeaderCell_) detailHeaderCell_->setTitleTextAndSubLabelAndSublabel2(poiTitle_, poiSubtitle_, poiSubtitle2_);
  placeFillerAfterRotation();
}

// ---- appearing ----

void PoiViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // The navigation controller may not have been known when the links row was built in viewDidLoad,
  // so it is handed over again on each appearance.
  if (detailLinksCell_) detailLinksCell_->setParentNavigationController(navigationController());
  if (ktmap_) {
    ktmap_->viewWillAppear(animated);
    ktmap_->ktmapCreateAnnotationAndClearMap(poiRecord_ ? std::optional<MapObject>(*poiRecord_) : std::nullopt, true);
  }
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // A note may have been written or removed on the note page pushed from here, so the button's
  // text is looked up again on return. The condition is the one under which the row has a note
  // button.
  if (guide && guide->optionsAllowNotes() && poi_) refreshNotesButton();
  if (auto rating = detailsRatingCell_.lock()) rating->restoreDetailArrow();
  if (poi_ && guide && guide->optionsShouldLogEvents()) logView();
}

// The category and guide keys are written even when there is no value for them, with an empty
// Value, so an event has the same set of keys each time.
void PoiViewController::logView() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  platform::Value properties = platform::Value::object();
  properties["poi_id"] = poi_ ? platform::Value(poi_->id) : platform::Value();
  properties["poi_category_id"] = categoryComingFrom_ ? platform::Value(*categoryComingFrom_) : platform::Value();
  properties["guide_id"] = guide ? platform::Value(guide->guideId()) : platform::Value();
  AnalyticsLogger::logEventWithUserInfo(std::string("POIView"), properties);
}

void PoiViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  if (taskCreation_) taskCreation_->cancelButtonPressed();
}

// ---- drawer ----

void PoiViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  std::weak_ptr<PoiViewController> weak = self();
  // This helper captures the weak pointer by reference, which works because it ends with this
  // call. The handler stored in each entry outlives the call and therefore captures its own copy.
  auto entry = [&weak](const std::string& title, const char* icon, void (PoiViewController::*action)()) {
    return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        title, std::nullopt, std::nullopt, platform::Image::imageNamed(icon), weak, [weak, action](KTObjectLink&) {
          if (auto page = weak.lock()) ((*page).*action)();
        });
  };
  // The entries are rebuilt from nothing each time. This method runs again after each to-do
  // change, and appending to the old list would show entries twice.
  shareMenuItem_.reset();
  contextMenuItems_.clear();
  if (poi_) {
    shareMenuItem_ = entry(shareTitleText(), "share", &PoiViewController::launchShareView);
    shareMenuItem_->setClosesContextMenu(true);
  }
  if (hasInteractiveLocation()) {
    contextMenuItems_.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString("SHOW_ON_MAP"), std::nullopt, std::nullopt, platform::Image::imageNamed("location"), weak,
        [weak](KTObjectLink&) {
          if (auto page = weak.lock()) page->locationButtonPressed(false);
        }));
  }
  if (enableTodo_) {
    const bool has = poiRecord_ && poiRecord_->hasKTTodos();
    contextMenuItems_.push_back(entry(platform::localizedString(has ? "INFO_REMOVE" : "INFO_TODO"), has ? "cancel" : "add",
                                      &PoiViewController::todoButtonPressed));
  }
  auto drawer = KTScreenShell::drawer();
  if (!drawer) return;
  // On the guide's page no entry was built above, because it has no interactive location, no to-do
  // and nothing to share, so the drawer is emptied.
  if (poi_) {
    drawer->addShareMenuItemMenuTitleMenuItems(shareMenuItem_, title(), contextMenuItems_);
  } else {
    drawer->clearMenu();
  }
  drawer->refreshMenu();
}

bool PoiViewController::canSwipeBodyToRevealContextMenu(platform::GestureRecognizer& gesture) const {
  // Without a rating row there is nothing on the page for a swipe to conflict with. With one, the
  // row decides from the touch position, given in the page view's coordinates.
  auto row = detailsRatingCell_.lock();
  if (!row) return true;
  // The base asks while the page is shown: its view is loaded.
  auto page = const_cast<PoiViewController*>(this)->view();
  return row->canSwipeBodyToRevealContextMenu(gesture.locationInView(page.get()), *page);
}

// ---- location and notes ----

void PoiViewController::locationButtonPressed(bool fromRatingRow) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return;
  // A POI must be on a map and the guide's page needs a venue. Otherwise the tap is ignored, and
  // no map is opened with nothing to point at.
  const bool onMap = poiRecord_ ? poiRecord_->hasMap() : SQLManager::sharedSQLManager().getVenue().has_value();
  if (!onMap) return;
  // Both values are numbers the application holds, written in decimal: nothing here is a format.
  const std::string id = poi_ ? std::to_string(poi_->id) : std::string();
  auto link = KTURL::URLWithString("kestroval://guide/" + std::to_string(guide->guideId()) + "/maps/?createpoi=" + id);
  // The flag doubles as the animation choice: a tap in the rating row opens the map animated,
  // while the drawer entry and the separate location row open it without. For guide 7 and POI 42
  // the link's path is 7/maps/ with createpoi=42.
  if (link) KTURLManager::sharedManager().launchUrlAnimated(link, fromRatingRow);
}

void PoiViewController::detailButtonPressed(DetailsRatingCell&) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (poi_ && guide && guide->optionsAllowNotes()) {
    // Neither the note kept for the place nor its absence can be known: an empty page would say there is none.
    if (HeldPersonalData::tellCannotBeShown(HeldPersonalData::Kind::Notes)) return;
    auto note = NoteViewController::create();
    // The type and id are the same pair refreshNotesButton searches with. If they differed, the
    // button could offer to add a note while the page opens an existing one.
    note->setupWithParameters({{"objectType", std::to_string(kNoteObjectType)}, {"objectID", std::to_string(poi_->id)}});
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(note, true);
    return;
  }
  locationButtonPressed(true);
}

void PoiViewController::refreshNotesButton() {
  auto row = detailsRatingCell_.lock();
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // Does nothing without a row, a guide or a POI, so callers needn't check whether the rating row
  // was built.
  if (!row || !guide || !poi_) return;
  auto note = SQLManager::sharedSQLManager().getNoteForGuideIDObjectTypeObjectID(guide->guideId(), kNoteObjectType,
                                                                                std::to_string(poi_->id));
  row->setDetailLabelText(
      HeldPersonalData::leadText(HeldPersonalData::Kind::Notes, platform::localizedString(note ? "EDIT_NOTE" : "ADD_NEW_NOTE")));
}

// ---- rating ----

void PoiViewController::toolTipAdded() {
  // The table stays still while the tooltip is open, and toolTipRemoved turns scrolling back on in
  // every case, even when the row has gone. The gate gets the rating at opening so that it has it
  // when it decides at closing.
  views_.tableView->setScrollEnabled(false);
  if (auto row = detailsRatingCell_.lock()) ratingGate_->toolTipOpenedWithRating(row->getMyRatings());
}

void PoiViewController::toolTipRemoved() {
  auto row = detailsRatingCell_.lock();
  if (row) {
    // The gate returns a value only when there is something to post, so closing the tooltip
    // doesn't by itself send a request.
    if (auto rating = ratingGate_->ratingToPostOnClose(row->getMyRatings())) {
      if (!rateReplyDelegate_) {
        rateReplyDelegate_ = std::make_shared<KTQueuedRequestDelegate>();
        std::weak_ptr<PoiViewController> weak = self();
        // Once the rating has been answered, the ratings are fetched again for the row. The
        // delegate is made once and reused for later posts, and it finds the page and row through
        // weak references, so a late reply after either has gone does nothing.
        rateReplyDelegate_->requestDidCompleteWithResponse = [weak](KTServiceRequest&, const std::string&) {
          auto page = weak.lock();
          auto rating = page ? page->detailsRatingCell_.lock() : nullptr;
          if (rating && page->ratingsSource_) page->ratingsSource_->getRatings(rating->ratingsReplyDelegate());
        };
      }
      if (poi_) {
        rateRequest_ = KTRatingsManager::ratePoiIdWithValueAndResponseDelegate(poi_->id, *rating, rateReplyDelegate_);
      } else if (auto guide = GuideDataManager::sharedGuideDataManager().currentGuide()) {
        rateRequest_ = KTRatingsManager::rateGuideIdWithValueAndResponseDelegate(guide->guideId(), *rating, rateReplyDelegate_);
      }
    }
  }
  views_.tableView->setScrollEnabled(true);
}

// ---- to-do ----

void PoiViewController::updateTaskButton() {
  auto button = views_.footerButton;
  const bool has = poiRecord_ && poiRecord_->hasKTTodos();
  // The selected state picks the pressed background set in viewDidLoad, which is how the bar shows
  // that the POI is on the list.
  button->setSelected(has);
  if (has) {
    const std::string remove = platform::localizedString("INFO_REMOVE");
    for (unsigned state : {platform::ControlState::Normal, platform::ControlState::Highlighted, platform::ControlState::Selected})
      button->setTitleForState(remove, state);
  } else {
    button->setTitleForState(platform::localizedString("INFO_TODO"), platform::ControlState::Normal);
  }
  // The drawer has its own to-do entry with the same wording, so it is rebuilt along with the
  // button and the two stay in step.
  configureContextMenu();
}

void PoiViewController::todoButtonPressed() {
  if (!poiRecord_) return;
  auto todos = poiRecord_->KTTodos();
  // The button is a toggle: if the POI has to-dos, all of them are deleted and no sheet opens. The
  // sync runs once after the loop, not per item, and the button is updated last so that it reads
  // the new state.
  if (!todos.empty()) {
    for (const auto& todo : todos) todo->deleteTodoItem();
    if (auto sync = KTAppManager::sharedManager().todoSyncManager()) sync->syncUp();
    updateTaskButton();
    return;
  }
  // A to-do that could not be kept is not asked for.
  if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos)) return;
  // The former sheet is let go before the new one is presented, so this page doesn't hold both at
  // the same time.
  taskCreation_.reset();
  taskCreation_ = TaskCreationViewController::presentTaskCreationSheetWithDefaultNameTaskObjectInViewDelegate(
      platform::stringWithLocalizedFormat(platform::localizedString("TASK_VISIT"), {poiRecord_->name.value_or("")}),
      std::make_shared<PoiTaskObject>(*poiRecord_), view(), std::static_pointer_cast<TaskCreationSheetDelegate>(self()));
}

// One above the highest rank in the list, so the new task ranks after the existing ones: with 4 as
// the highest, it gets 5.
int32_t PoiViewController::newTaskRankForTaskListGUID(const std::string& todoListId) {
  return SQLManager::sharedSQLManager().getMaxTodoRankFromTodoListWithID(todoListId) + 1;
}

// A failed save is reported to the user and the method carries on. The button is set from what the
// record then holds, not from the assumption that the task was stored.
void PoiViewController::taskCreated(const std::shared_ptr<KTTodo>& task) {
  if (task && !task->saveFromClientNewObject()) (void)HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos);
  if (auto sync = KTAppManager::sharedManager().todoSyncManager()) sync->syncUp();
  updateTaskButton();
}

// ---- sharing ----

std::string PoiViewController::shareTitleText() const {
  return platform::stringWithLocalizedFormat(platform::localizedString("SHARE_THIS_POI"), {poiTitle_});
}

void PoiViewController::launchShareView() {
  // The member is a weak pointer, so the page can reach the sheet while it is open but doesn't
  // keep it alive after it closes.
  contextMenuShareViewController_ = PhotoShareSheet::push(std::static_pointer_cast<KTSharable>(self()), shareTitleText(), poiTitle_);
}

namespace {

// Built again for each text requested, so the guide's name is that of the guide open at the moment
// of sharing.
DetailShareTexts poiShareTexts(const PoiViewController& page, const std::optional<std::string>& address) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return {"SHARE_MESSAGE_POI", page.poi() ? page.poi()->name.value_or("") : page.poiTitle(),
          guide ? guide->name.value_or("") : std::string(), address};
}

}  // namespace

std::optional<std::string> PoiViewController::getShareURLString() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // For POI 42 the page part is "poi/42/", with the closing slash included.
  return guidePageShareAddress(guide.get(), "poi/" + (poi_ ? std::to_string(poi_->id) : std::string()) + "/");
}

std::optional<std::string> PoiViewController::getTwitterShareText() {
  return poiShareTexts(*this, getShareURLString()).twitterText();
}
std::optional<std::string> PoiViewController::getGenericShareText() {
  return poiShareTexts(*this, getShareURLString()).genericText();
}
std::optional<std::string> PoiViewController::getSMSShareText() {
  return poiShareTexts(*this, getShareURLString()).smsText();
}
std::optional<std::string> PoiViewController::getEmailShareSubject() {
  return poiShareTexts(*this, getShareURLString()).emailSubject();
}
std::optional<std::string> PoiViewController::getEmailShareText() {
  return poiShareTexts(*this, getShareURLString()).emailText();
}
std::optional<std::string> PoiViewController::getShareContentId() {
  return poi_ ? std::optional<std::string>(std::to_string(poi_->id)) : std::nullopt;
}

}  // namespace kestroval
