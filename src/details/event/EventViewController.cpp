/*
 * Builds and runs the detail page of a single event. An event arrives as a copy in hand or by an
 * "id" looked up in the open guide; loading the view then stacks the rows from top to bottom, and
 * each row reports back through a delegate or a callback. The page, its data source and its cells
 * work on the same event object, so a reply that changes the event shows once the row concerned is
 * refreshed. The event must be set before the view loads, because the rows are built only then;
 * later layout, rotation and sign-in changes adjust the existing rows. Long-lived callbacks hold
 * the page weakly and do nothing once it is gone.
 */
#include "details/event/EventViewController.h"

#include <cmath>

#include "app/AnalyticsEvents.h"
#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideAttendanceStore.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "data/ShareText.h"
#include "details/cells/DetailsDateTimeCell.h"
#include "details/cells/DetailsHeaderCell.h"
#include "details/cells/DetailsObjectLinkCell.h"
#include "details/description/DetailsDescriptionWebView.h"
#include "details/page/DetailRowStack.h"
#include "details/page/DetailShareTexts.h"
#include "details/page/DetailSmallMap.h"
#include "details/ratings/DetailsRatingCell.h"
#include "details/ratings/KTRatingsManager.h"
#include "feeds/photos/PhotoShareSheet.h"
#include "home/share/ContextMenuShareViewController.h"
#include "maps/KTMapsViewController.h"
#include "notes/note/NoteViewController.h"
#include "people/attendees/ConnectionAttendeesCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/OVAttendanceManager.h"
#include "service/KTQueuedRequestDelegate.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTDateUtils.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

// Asked anew on each use, since another guide can be opened while the page lives. The result may
// be null, so callers check it first.
std::shared_ptr<Guide> currentGuide() { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

bool isSignedIn() { return KTUserSessionManager::sharedManager().currentUser().has_value(); }

}  // namespace

// The constructor is protected, which std::make_shared cannot reach, hence the plain new. The page
// must be owned by a shared_ptr from the start, because self() relies on it.
std::shared_ptr<EventViewController> EventViewController::create() {
  return std::shared_ptr<EventViewController>(new EventViewController());
}

// Stores the event at once and also records its id as the "id" launch parameter, the same key
// setupWithParameters reads. An event with id 42 gives {"id", "42"}.
std::shared_ptr<EventViewController> EventViewController::initWithEventParentEventIndexPath(
    const Event& event, std::weak_ptr<platform::ViewController> parent, std::optional<platform::IndexPath> eventIndexPath) {
  auto screen = create();
  screen->parentController_ = std::move(parent);
  screen->parentEventIndexPath_ = eventIndexPath;
  screen->setEvent(event);
  screen->setLaunchParams({{"id", std::to_string(event.id)}});
  return screen;
}

// Cells and the web view are handed out as shared pointers and can outlive the page, so each one's
// way back to it is cut here. self() cannot be used at this point: shared_from_this throws once
// the last owner is gone.
EventViewController::~EventViewController() {
  observers_.clear();
  if (descriptionWebView_) {
    // Cleared before stopLoading, so that ending the load cannot call back into a page being
    // destroyed.
    descriptionWebView_->onDidFinishLoad = nullptr;
    descriptionWebView_->stopLoading();
  }
  if (detailsRatingCell_) {
    detailsRatingCell_->setToolTipDelegate({});
    detailsRatingCell_->setDetailButtonDelegate({});
    if (auto tip = detailsRatingCell_->tooltip()) tip->setDelegate({});
  }
  if (locationButtonView_) locationButtonView_->setDelegate({});
  if (addToScheduleButtonView_) addToScheduleButtonView_->setDelegate({});
  rows_.reset();  // the table lets go of its data source and delegate
  // Cancels by the rating tag rather than through setRatingsRequest_. The shared service can be
  // absent, hence the check.
  if (auto service = KTService::sharedService()) service->cancelRequestWithTag(KTRatingsManager::kRateTag);
}

// shared_from_this yields the base type, and the cast brings back this class. Works only while a
// shared_ptr owns the page, so not in the constructor or destructor.
std::shared_ptr<EventViewController> EventViewController::self() {
  return std::static_pointer_cast<EventViewController>(shared_from_this());
}

// The page keeps its own copy, so later changes to attendees or connections do not reach the
// caller's event. The data source gets the same pointer as event_, so replacing one without the
// other would split the rows from the page. The locations are read once here and serve every later
// location test.
void EventViewController::setEvent(const Event& event) {
  event_ = std::make_shared<Event>(event);
  eventLocations_ = event_->getLocations();
  dataSource_ = std::make_shared<RecordDataSource<Event>>(event_);
  setTitle(event_->title());
}

// Without an "id", or when the guide has no such event, event_ stays as it was; on a new page that
// is null, and viewDidLoad then shows no rows. strtol reads the leading digits, so "42" looks up
// event 42, and text without digits looks up 0.
void EventViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto id = parameters.find("id");
  if (id == parameters.end()) return;
  char* end = nullptr;
  const long value = std::strtol(id->second.c_str(), &end, 10);
  if (auto event = SQLManager::sharedSQLManager().getEventWithId(static_cast<int>(value))) setEvent(*event);
}

bool EventViewController::onTablet() const {
  return platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad;
}

double EventViewController::screenHeight() const { return platform::Screen::mainScreen().bounds().size.height; }

// Reads the frame at each call instead of keeping a number, so callers get the height of the
// moment; 0 before loadView has built the views.
double EventViewController::pictureHeight() const { return views_.imageView ? views_.imageView->frame().size.height : 0; }

// False when no guide is open. The answer decides both which rows buildRatingRows makes and what
// the rating row's button does in detailButtonPressed, so the two must keep asking the same
// question.
bool EventViewController::guideAllowsNotes() const {
  auto guide = currentGuide();
  return guide && guide->optionsAllowNotes();
}

// The return type is a reference, so the empty case needs a vector that outlives the call; the
// static one serves until rows_ exists.
const std::vector<std::shared_ptr<platform::View>>& EventViewController::uiviewArray() const {
  static const std::vector<std::shared_ptr<platform::View>> none;
  return rows_ ? rows_->uiviewArray() : none;
}

bool EventViewController::subTitleIsVisible() const { return rows_ && rows_->subTitleIsVisible(); }

void EventViewController::loadView() {
  // The base's view hears the layout passes (the footer refreshes on each).
  ModularViewController::loadView();
  auto root = view();
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // The footer starts at the height a registration event needs; buildRows lowers it for events
  // without registration.
  views_ = DetailPageViews::build(*root, {.footerHeight = AddToScheduleButtonView::kRegistrationHeight,
                                          .subheaderStyle = DetailPageViews::SubheaderStyle::TwoLines});
  // The interface is registered before the first bar is created. The bar takes the container's
  // present size and stretches with it afterwards.
  AddToScheduleButtonView::registerInterface();
  addToScheduleButtonView_ = AddToScheduleButtonView::create(views_.footerContainer->bounds().size.width,
                                                             views_.footerContainer->bounds().size.height);
  addToScheduleButtonView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  views_.footerContainer->addSubview(addToScheduleButtonView_);
}

void EventViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  views_.applyTheme(theme);
}

void EventViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  addToScheduleButtonView_->setDelegate(std::static_pointer_cast<AddToScheduleDelegate>(self()));
  rows_ = DetailRowStack::create(views_, weak_from_this());
  // The page owns rows_, and rows_ owns these callbacks: a strong pointer in them would form a
  // cycle and the page would never be destroyed.
  std::weak_ptr<EventViewController> weak = self();
  rows_->heightForRow = [weak](size_t row, platform::View& view) -> std::optional<double> {
    auto s = weak.lock();
    return s ? s->heightForRow(row, view) : std::nullopt;
  };
  rows_->stickyThreshold = [weak] {
    auto s = weak.lock();
    return s ? s->stickyThreshold() : 0.0;
  };
  view()->setBackgroundColor(platform::Color::colorWithPatternImage(platform::Image::imageNamed("textured_dark_gray_bgd")));
  // Without an event the stack exists but stays empty and the cell members stay null. Methods that
  // run later therefore test the cell or event_, not just rows_.
  if (!event_) {
    views_.imageEntireView->setHidden(true);
    views_.footerContainer->setHidden(true);
    return;
  }
  // Read before buildRows, since buildFooter chooses between the button and a hidden footer by it,
  // and configureContextMenu uses it later.
  enableAttend_ = event_->enabledAddSchedule();
  // The person's schedule item of the event (the footer's state), from the application database alone:
  // the event has just been read from the guide.
  SQLManager::sharedSQLManager().readMyScheduleItemsOfEvents({event_});
  buildRows();
  // Remembers the width the rows were built for, so relayoutRowsForWidth does nothing until the
  // table's width really changes.
  rowsWidth_ = views_.tableView->bounds().size.width;
}

// The order of the calls is the order of the rows: picture spacer, title, date and time, rating
// and location, description, links. The connections row is inserted afterwards, because it finds
// its place by looking up rows already in the stack.
void EventViewController::buildRows() {
  views_.tableView->setBackgroundColor(platform::Color::clearColor());
  // Comes first for two reasons: the spacer must be row 0, and the title row's arrow below depends
  // on whether a picture or a map was found.
  buildPicture();
  const double width = view()->bounds().size.width;

  detailHeaderCell_ = DetailsHeaderCell::create(width);
  detailHeaderCell_->setTitleTextAndSubLabelAndSublabel2AndShowArrow(event_->title(), std::nullopt, std::nullopt,
                                                                     views_.imageView->image() || ktmap_);
  detailHeaderCell_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  rows_->appendRow(detailHeaderCell_);

  eventDateTimeCell_ = DetailsDateTimeCell::create(width);
  eventDateTimeCell_->layoutWithEvent(event_);
  eventDateTimeCell_->setParentView(views_.tableView);
  eventDateTimeCell_->setTag(kDateTimeRowTag);
  rows_->appendRow(eventDateTimeCell_);

  buildRatingRows();
  buildSubheader();
  buildDescription();

  if (event_->links && !event_->links->empty()) {
    eventLinksCell_ = DetailsObjectLinkCell::initWithEvent(event_, width);
    eventLinksCell_->setParentNavigationController(navigationController());
    auto linksView = eventLinksCell_->view();
    linksView->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    linksView->setAutoresizesSubviews(true);
    rows_->appendRow(linksView);
  }

  buildFooter();
  // Whether someone is signed in is read once for the page's load: each asking reads the stored account.
  const bool signedIn = isSignedIn();
  // Runs after the rows are in place: it shows the connections already held by the event and, for
  // a signed-in user, asks the service for a fresh list.
  checkForUserConnections(signedIn);
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<EventViewController> weak = self();
  // The tokens go into observers_, which the destructor clears. The name is captured by value, as
  // the loop variable is gone by the time a notification arrives.
  for (const char* name : {kKTUserLoggedOutNotification, kKTUserLoggedInNotification}) {
    observers_.push_back(center.addObserver(name, nullptr, [weak, name](const platform::Notification&) {
      if (auto s = weak.lock()) s->refreshConnectionsAttending(name);
    }));
  }
  // Without registration the footer shrinks to kPlainFooterHeight while its bottom edge stays put.
  // With a footer 80 high, lower is 35: the top moves down by 35 and the height becomes 45.
  if (!event_->doesRequireRegistration()) {
    auto frame = views_.footerContainer->frame();
    const double lower = frame.size.height - kPlainFooterHeight;
    frame.origin.y += lower;
    frame.size.height = kPlainFooterHeight;
    views_.footerContainer->setFrame(frame);
    // The table reaches down to the lower footer, so no strip of the page's background shows between them.
    if (views_.footerContainer->superview()) {
      auto table = views_.tableView->frame();
      table.size.height += lower;
      views_.tableView->setFrame(table);
    }
    views_.tableView->setContentInset({0, 0, kPlainFooterHeight, 0});
  }
  // The footer fetches a fresh seat count, and the person's schedule is brought up to date.
  event_->registered_attendees = -1;
  if (signedIn) {
    if (auto sync = KTAppManager::sharedManager().myScheduleItemManager()) sync->syncDown();
  }
}

// Tries three cases in turn: the event's picture file, a live map of its location, or neither. A
// named picture that cannot be found or read counts as no picture, so the map gets its chance.
void EventViewController::buildPicture() {
  std::shared_ptr<platform::Image> picture;
  if (event_->image && !event_->image->empty()) {
    // The picture's name comes from the guide's database: only a file inside the guide's folder is read.
    if (auto path = SQLManager::sharedSQLManager().pathForResource(*event_->image))
      picture = platform::Image::imageWithContentsOfFile(*path);
  }
  // The map is embedded only when there is no picture, so a page never has both.
  if (!picture && hasInteractiveLocation()) ktmap_ = DetailSmallMap::embed(eventLocations_, *view(), views_.bgFiller);
  views_.imageEntireView->setHidden(true);
  if (picture || ktmap_) {
    views_.tableView->setHasMap(true);
    views_.imageView->setImage(picture);
    views_.imageEntireView->setHidden(false);
    // Set before pictureHeight() is read below, so that the decor and the spacer are placed by the
    // area set for the current orientation.
    if (onTablet())
      rows_->setPictureAreaHeightForOrientation(platform::Application::sharedApplication().statusBarOrientation());
    auto decor = views_.decorImageView->frame();
    decor.origin.y += pictureHeight();
    views_.decorImageView->setFrame(decor);
    // The picture lies behind the table, so a row of the same height keeps the title below it and
    // lets the picture scroll out from under the rows.
    spacerRow_ = DetailRowStack::makeSpacerRow(view()->bounds().size.width, pictureHeight());
    rows_->appendRow(spacerRow_);
  } else {
    views_.imageEntireView->setHidden(true);
    views_.imageView->setHidden(true);
    auto filler = views_.bgFiller->frame();
    filler.origin.y = 20;
    views_.bgFiller->setFrame(filler);
  }
}

// With notes allowed, the rating row's button is for the note and a location gets a row of its
// own. Without notes, that button leads to the location, so one row serves both; it is made if the
// event can be rated or has a location. With notes off, rating off and one location, the page
// still gets this row; with no location either, it gets none.
void EventViewController::buildRatingRows() {
  const double width = view()->bounds().size.width;
  if (guideAllowsNotes()) {
    detailsRatingCell_ = DetailsRatingCell::cellWithRatingDataSource(dataSource_, width);
    // Needs detailsRatingCell_ to be set already, since it returns early without it.
    refreshNotesButton();
    if (!eventLocations_.empty()) {
      // The cast to LocationButtonDelegate before the one to void matters: a void pointer can only
      // be cast back to the exact type it was made from, and with several base classes the address
      // of each may differ.
      locationButtonView_ = KTRowButton::createWithFrameTableCellIdentifierDataSource(
          platform::Rect(0, 0, width, kLocationRowHeight), "LocationButtonTableCell",
          std::static_pointer_cast<void>(std::static_pointer_cast<LocationButtonDelegate>(dataSource_)));
      locationButtonView_->setDelegate(std::static_pointer_cast<KTRowButtonDelegate>(self()));
    }
  } else if (event_->enabledRating() || !eventLocations_.empty()) {
    detailsRatingCell_ = DetailsRatingCell::cellWithRatingDataSourceLocationDataSource(dataSource_, dataSource_, width);
  }
  if (detailsRatingCell_) {
    detailsRatingCell_->setToolTipDelegate(std::static_pointer_cast<ToolTipViewProtocol>(self()));
    detailsRatingCell_->setDetailButtonDelegate(std::static_pointer_cast<DetailButtonProtocol>(self()));
    if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
      if (auto c = theme->app_bgd()) detailsRatingCell_->setBackgroundColor(*c);
    }
    detailsRatingCell_->setParentView(views_.tableView);
    rows_->appendRow(detailsRatingCell_);
  }
  if (locationButtonView_) rows_->appendRow(locationButtonView_);
}

// A missing start or end time leaves its side of the hyphen empty instead of dropping the label.
void EventViewController::buildSubheader() {
  views_.subTitleLabel->setText(event_->title());
  auto& formatter = KTDateUtils::date_time_noampm_formatter();
  const std::string start = event_->startTime ? formatter.stringFromDate(*event_->startTime) : std::string();
  const std::string end = event_->endTime ? formatter.stringFromDate(*event_->endTime) : std::string();
  views_.subTitleDetailLabel->setText(start + "-" + end);
  rows_->placeSubheader(*view());
}

void EventViewController::buildDescription() {
  const double width = view()->bounds().size.width;
  descriptionWebView_ = DetailsDescriptionWebView::create(width, 100);
  descriptionWebView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  descriptionWebView_->setHostController(weak_from_this());
  descriptionWebView_->setCoverFadeDuration(kCoverFadeDuration);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) descriptionWebView_->applyTheme(*theme);
  std::weak_ptr<EventViewController> weak = self();
  // Set before loadDescription is called, so the end of the load cannot be missed. The row's true
  // height is known only then, and descriptionDidLoad makes the table ask for it.
  descriptionWebView_->onDidFinishLoad = [weak](DetailsDescriptionWebView&) {
    if (auto s = weak.lock()) s->descriptionDidLoad();
  };
  views_.tableView->setSeparatorColor(platform::Color::clearColor());
  rows_->appendRow(descriptionWebView_);
  descriptionWebView_->loadDescription(event_->description(), DetailsDescriptionWebView::Wrapping::None);
}

// Sets the titles once per control state; afterwards setAttendButtonTitle only flips the selected
// flag and the button picks its title. Selected together with Highlighted is a separate state and
// needs its own title, so that a selected button still reads EVENT_REMOVE while pressed.
void EventViewController::buildFooter() {
  auto button = views_.footerButton;
  if (enableAttend_) {
    button->setTitleForState(platform::localizedString("EVENT_ADD"), platform::ControlState::Normal);
    button->setTitleForState(platform::localizedString("EVENT_REMOVE"), platform::ControlState::Selected);
    button->setTitleForState(platform::localizedString("EVENT_REMOVE"),
                             platform::ControlState::Selected | platform::ControlState::Highlighted);
    setAttendButtonTitle();
  } else {
    hideAttendButton();
  }
}

void EventViewController::setAttendButtonTitle() { views_.footerButton->setSelected(event_ && event_->isAttending()); }

void EventViewController::hideAttendButton() { rows_->hideFooter(); }

// reloadData comes first: the table asks for the row heights again, with the loaded text measured
// in heightForRow, and the filler is then placed below rows of the right height.
void EventViewController::descriptionDidLoad() {
  views_.tableView->reloadData();
  placeFiller();
}

void EventViewController::placeFiller() { rows_->placeFillerBelowRows(screenHeight()); }

int EventViewController::calculateTotalViewHeight() { return rows_ ? rows_->calculateTotalViewHeight() : 0; }

// Gives a height of its own in two cases and otherwise returns nullopt. On a tablet, row 0 of an
// event that names a picture is kTabletFirstRowInset lower than the picture: 300 gives 294. The
// description is measured at each asking, as its height changes when the text has loaded.
std::optional<double> EventViewController::heightForRow(size_t row, platform::View& view) {
  if (row == 0 && onTablet() && event_ && event_->image && !event_->image->empty()) return pictureHeight() - kTabletFirstRowInset;
  if (&view == descriptionWebView_.get()) return descriptionWebView_->measureRowHeight(screenHeight());
  // A side effect of asking for the height: on a tablet the title is set again, while the height
  // itself is still left to the stack.
  if (&view == detailHeaderCell_.get() && onTablet()) resetHeaderTexts();
  return std::nullopt;
}

void EventViewController::resetHeaderTexts() {
  if (detailHeaderCell_ && event_)
    detailHeaderCell_->setTitleTextAndSubLabelAndSublabel2(event_->title(), std::nullopt, std::nullopt);
}

// The scroll distance after which the title row has gone and the sticky subheader takes over. A
// title row 60 high under a picture 200 high gives 260; without a named picture it is 60.
double EventViewController::stickyThreshold() const {
  double threshold = detailHeaderCell_ ? detailHeaderCell_->frame().size.height : 0;
  if (event_ && event_->image && !event_->image->empty()) threshold += pictureHeight();
  return threshold;
}

bool EventViewController::hasInteractiveLocation() const { return DetailSmallMap::hasInteractiveLocation(eventLocations_); }

// ---- appearing, layout, rotation

void EventViewController::viewWillAppear(bool animated) {
  // The drawer belongs to the screen shell and not to this page, so its menu is filled again at
  // each appearance.
  configureContextMenu();
  ModularViewController::viewWillAppear(animated);
  // A row that opened another page is still selected on return; it is cleared without animation.
  if (auto selected = views_.tableView ? views_.tableView->indexPathForSelectedRow() : std::nullopt)
    views_.tableView->deselectRowAtIndexPathAnimated(*selected, false);
  // The map is a controller embedded by hand, so its appearance and rotation calls are passed on
  // from here. The event's pin is set anew each time.
  if (ktmap_ && event_) {
    ktmap_->viewWillAppear(animated);
    ktmap_->ktmapCreateAnnotationAndClearMap(MapObject(*event_), true);
  }
  // The note may have been added, changed or deleted in the editor pushed from this page, so the
  // label is looked up again on return.
  if (guideAllowsNotes()) refreshNotesButton();
  if (detailsRatingCell_) detailsRatingCell_->restoreDetailArrow();
  AnalyticsEvents::logEventView(event_ ? platform::Value(event_->id) : platform::Value());
}

void EventViewController::viewWillDisappear(bool animated) {
  OVAttendanceManager::sharedManager().withdrawNoticeMenu();
  ModularViewController::viewWillDisappear(animated);
}

void EventViewController::viewWillLayoutSubviews() {
  ModularViewController::viewWillLayoutSubviews();
  if (addToScheduleButtonView_ && event_) addToScheduleButtonView_->refreshWithEvent(event_);
  relayoutRowsForWidth();
}

void EventViewController::relayoutRowsForWidth() {
  // The rows are made at load, before a container (a tablet's pane) gives the page its width: the rows
  // that place their parts by the width are laid out again once it is known.
  if (!rows_ || !eventDateTimeCell_) return;
  const double width = views_.tableView->bounds().size.width;
  // A width of 0 means the table has not been laid out yet. The new width is stored before the
  // rows change, so a layout pass caused by the reload stops here. Rows built at 320 and shown in
  // a pane of 700 are laid out once; the next pass finds 700 and returns.
  if (width <= 0 || width == rowsWidth_) return;
  rowsWidth_ = width;
  for (const auto& row : rows_->uiviewArray()) {
    auto frame = row->frame();
    frame.size.width = width;
    row->setFrame(frame);
  }
  // These cells place their parts by their own width, so they follow the frame changes above; the
  // reload comes last to pick up any changed heights.
  eventDateTimeCell_->layoutWithEvent(event_);
  if (detailsRatingCell_) detailsRatingCell_->resize();
  resetHeaderTexts();
  views_.tableView->reloadData();
}

void EventViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  if (ktmap_) ktmap_->willRotateToInterfaceOrientationDuration(orientation, duration);
}

void EventViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                            double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (!rows_) return;
  // The picture area changes inside the update pair, so the table takes up the new row heights
  // within the rotation's animation and without a full reload. The filler follows, since it sits
  // below the rows.
  views_.tableView->beginUpdates();
  rows_->setPictureAreaHeightForOrientation(orientation);
  views_.tableView->endUpdates();
  placeFiller();
}

void EventViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  if (ktmap_) {
    // Held weakly, so that the delayed call does not keep a map alive after its page has closed.
    std::weak_ptr<KTMapsViewController> map = ktmap_;
    platform::dispatchMainAfter(0.01, [map, fromOrientation] {
      if (auto m = map.lock()) m->didRotateFromInterfaceOrientation(fromOrientation);
    });
  }
  resetHeaderTexts();
}

// ---- connections attending

void EventViewController::checkForUserConnections(bool signedIn) {
  // Shows the connections the event already holds before asking the service, so the row need not
  // wait for the reply. Signed out, it stops after that first step.
  if (!event_) return;
  updateUserConnectionsCell();
  if (!signedIn) return;
  std::weak_ptr<EventViewController> weak = self();
  std::weak_ptr<Event> weakEvent = event_;
  // The reply is kept with the guide that asked, whichever guide is open when it arrives.
  auto askingGuide = GuideDataManager::sharedGuideDataManager().currentGuide();
  KTUserStore::sharedStore().getUserConnectionsForEventCompletionBlock(
      event_->id, [weak, weakEvent, askingGuide](std::optional<std::vector<KTUser>> users, const platform::Error* error) {
        auto s = weak.lock();
        auto event = weakEvent.lock();
        // If the page or event is gone, or the request failed, the held list stays as it is and
        // nothing is stored. An empty list is a valid reply: it is stored and takes the row away.
        if (!s || !event || error || !users) return;
        event->attendingConnections = std::move(*users);
        if (askingGuide) GuideAttendanceStore::ofGuide(*askingGuide).storeAttendingConnections({*event});
        s->updateUserConnectionsCell();
      });
}

// Brings the row in line with the event's list: a list and a row update the row in place, a list
// alone creates and inserts it, a row alone is removed, and with neither nothing happens. It can
// therefore be called repeatedly without adding a second row.
void EventViewController::updateUserConnectionsCell() {
  if (!event_ || !rows_) return;
  const auto& connections = event_->attendingConnections;
  if (!connections.empty() && connectionAttendeesCell_) {
    connectionAttendeesCell_->setUserConnections(connections);
    auto cell = connectionAttendeesCell_;
    platform::View::animateWithDuration(kConnectionsRefreshDuration, [cell] { cell->refreshCell(); });
    return;
  }
  if (!connections.empty()) {
    connectionAttendeesCell_ = ConnectionAttendeesCell::cellWithUserConnections(connections, view()->bounds().size.width);
    if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
      if (auto c = theme->app_bgd()) connectionAttendeesCell_->setBackgroundColor(*c);
    }
    // The row goes below the last of location, rating and date rows that exists. With spacer 0,
    // title 1, date 2, rating 3 and location 4 it becomes row 5 and pushes the description to 6.
    // If the row looked for is not in the stack, it goes to the end.
    std::shared_ptr<platform::View> after = locationButtonView_;
    if (!after) after = detailsRatingCell_;
    if (!after) after = eventDateTimeCell_;
    auto index = after ? rows_->indexOfRow(*after) : std::nullopt;
    // The actions are stored with the row, so they hold the cell weakly; a strong pointer could
    // keep it alive after removal.
    std::weak_ptr<ConnectionAttendeesCell> weakCell = connectionAttendeesCell_;
    DetailRowStack::RowActions actions{
        .selectable = connectionAttendeesCell_->canSelectView(),
        .didSelect = [weakCell](platform::ViewController& source) {
          if (auto c = weakCell.lock()) c->didSelectViewFromSource(source);
        },
        .willDisplay = [weakCell] {
          if (auto c = weakCell.lock()) c->refreshCell();
        }};
    rows_->insertRowAtIndex(connectionAttendeesCell_, index ? *index + 1 : rows_->rowCount(), std::move(actions));
    return;
  }
  // Both the stack's row and the member are dropped, so that a later non-empty list builds a new
  // cell. The rows are now shorter, so the filler is placed again.
  if (connectionAttendeesCell_) {
    rows_->removeRow(*connectionAttendeesCell_);
    connectionAttendeesCell_.reset();
    placeFiller();
  }
}

void EventViewController::refreshConnectionsAttending(const std::string& notification) {
  if (!event_) return;
  // On logout the list is emptied first, so the check below removes the row and sends no request.
  // On login the held list stays until the reply replaces it. The sign-in state is read afresh, as
  // it has just changed.
  if (notification == kKTUserLoggedOutNotification) event_->attendingConnections.clear();
  checkForUserConnections(isSignedIn());
}

// ---- notes, location, ratings

void EventViewController::refreshNotesButton() {
  // Looks for a note by guide, object type and event id, and words the button as edit or add
  // accordingly. With no open guide it counts as having no note.
  if (!detailsRatingCell_ || !event_) return;
  auto guide = currentGuide();
  const bool hasNote = guide && SQLManager::sharedSQLManager()
                                    .getNoteForGuideIDObjectTypeObjectID(guide->id, kEventObjectType, std::to_string(event_->id))
                                    .has_value();
  detailsRatingCell_->setDetailLabelText(
      HeldPersonalData::leadText(HeldPersonalData::Kind::Notes, platform::localizedString(hasNote ? "EDIT_NOTE" : "ADD_NEW_NOTE")));
}

void EventViewController::detailButtonPressed(DetailsRatingCell&) {
  // The button's meaning must match how buildRatingRows made the row: without notes it was built
  // with the location, so the press goes to the map.
  if (!guideAllowsNotes()) {
    locationButtonPressed();
    return;
  }
  // Neither the note kept for the session nor its absence can be known: an empty page would say there is none.
  if (HeldPersonalData::tellCannotBeShown(HeldPersonalData::Kind::Notes)) return;
  auto editor = NoteViewController::create();
  // The same object type and event id that refreshNotesButton searches by, so the editor opens the
  // note the label speaks of.
  editor->setupWithParameters({{"objectType", std::to_string(kEventObjectType)}, {"objectID", std::to_string(event_->id)}});
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(editor, true);
}

// Reached from the location row, from the rating row when notes are off, and from the context
// menu. It goes through the app's own link routing instead of pushing a map screen itself; guide
// 12 and event 345 put 12 in the path and 345 in the createevent parameter.
void EventViewController::locationButtonPressed() {
  auto guide = currentGuide();
  if (!event_ || !guide || !event_->hasMap()) return;
  const std::string link = "kestroval://guide/" + std::to_string(guide->id) + "/maps/?createevent=" + std::to_string(event_->id);
  KTURLManager::sharedManager().launchUrlAnimated(KTURL::URLWithString(link), true);
}

void EventViewController::toolTipAdded() {
  // Scrolling stays off while the tooltip is open, and toolTipRemoved turns it on again. The
  // rating at opening is recorded, so that closing has something to compare with.
  views_.tableView->setScrollEnabled(false);
  if (detailsRatingCell_) ratingGate_.toolTipOpenedWithRating(detailsRatingCell_->getMyRatings());
}

void EventViewController::toolTipRemoved() {
  if (detailsRatingCell_ && event_) {
    // The gate decides whether anything is sent: no value means no request. Scrolling is restored
    // below in either case.
    if (auto rating = ratingGate_.ratingToPostOnClose(detailsRatingCell_->getMyRatings())) {
      // Made on the first post and reused after that. The page owns the delegate, so the
      // delegate's callback holds the page weakly to avoid a cycle.
      if (!ratingPostDelegate_) {
        ratingPostDelegate_ = std::make_shared<KTQueuedRequestDelegate>();
        std::weak_ptr<EventViewController> weak = self();
        ratingPostDelegate_->requestDidCompleteWithResponse = [weak](KTServiceRequest&, const std::string&) {
          if (auto s = weak.lock()) s->ratingPostCompleted();
        };
      }
      setRatingsRequest_ = KTRatingsManager::rateEventIdWithValueAndResponseDelegate(event_->id, *rating, ratingPostDelegate_);
    }
  }
  views_.tableView->setScrollEnabled(true);
}

// Once the post is done the event's ratings are requested again, and the reply goes straight to
// the rating row.
void EventViewController::ratingPostCompleted() {
  if (detailsRatingCell_ && event_) event_->getRatings(detailsRatingCell_->ratingsReplyDelegate());
}

// Without a rating row every swipe may open the menu. Otherwise the row decides, because a drag
// over it may be meant for its own controls; the point and the view passed with it share the root
// view's coordinates. view() is not const, hence the cast.
bool EventViewController::canSwipeBodyToRevealContextMenu(platform::GestureRecognizer& gesture) const {
  if (!detailsRatingCell_) return true;
  auto root = const_cast<EventViewController*>(this)->view();
  return detailsRatingCell_->canSwipeBodyToRevealContextMenu(gesture.locationInView(root.get()), *root);
}

// ---- context menu and sharing

void EventViewController::configureContextMenu() {
  auto drawer = KTScreenShell::drawer();
  if (!drawer) return;
  // The method runs again after each tap on the schedule bar, so the old entries are cleared
  // first; otherwise they would pile up.
  drawer->clearMenu();
  std::weak_ptr<EventViewController> weak = self();
  auto share = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("SHARE_THIS_SESSION"), std::nullopt, std::nullopt, platform::Image::imageNamed("share"), weak,
      [weak](KTObjectLink&) {
        if (auto s = weak.lock()) s->launchShareView();
      });
  share->setClosesContextMenu(true);
  std::vector<std::shared_ptr<KTObjectLink>> items;
  // Offered only when the event can be added and needs no registration. The label follows the
  // present attendance, which is why didPressAddToScheduleButton rebuilds the menu.
  if (event_ && enableAttend_ && !event_->doesRequireRegistration()) {
    const bool attending = OVAttendanceManager::sharedManager().isAttendingEvent(*event_);
    // The entry taps the footer's bar instead of changing the schedule itself, so both ways run
    // through the same steps. The bar is held weakly, as the shell's drawer may outlive the page.
    std::weak_ptr<AddToScheduleButtonView> bar = addToScheduleButtonView_;
    items.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        HeldPersonalData::leadText(HeldPersonalData::Kind::Session,
                                   platform::localizedString(attending ? "EVENT_REMOVE" : "EVENT_ADD")),
        std::nullopt, std::nullopt,
        HeldPersonalData::held() ? nullptr : platform::Image::imageNamed(attending ? "cancel" : "add"), bar,
        [bar](KTObjectLink&) {
          if (auto b = bar.lock()) b->simulateAddToScheduleButtonTap();
        }));
  }
  if (hasInteractiveLocation()) {
    items.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString("SHOW_ON_MAP"), std::nullopt, std::nullopt, platform::Image::imageNamed("location"), weak,
        [weak](KTObjectLink&) {
          if (auto s = weak.lock()) s->locationButtonPressed();
        }));
  }
  drawer->addShareMenuItemMenuTitleMenuItems(share, title(), items);
  drawer->refreshMenu();
}

// Attendance may have changed, and both the menu entry and the footer button show it, so both are
// brought up to date.
void EventViewController::didPressAddToScheduleButton() {
  configureContextMenu();
  setAttendButtonTitle();
}

std::shared_ptr<platform::NavigationController> EventViewController::navigationControllerToPresentReminderActionSheet() {
  return navigationController();
}

void EventViewController::launchShareView() {
  shareSheet_ = PhotoShareSheet::push(self(), platform::localizedString("SHARE_THIS_SESSION"), event_ ? event_->title() : "");
}

std::string EventViewController::guideName() const {
  auto guide = currentGuide();
  return guide ? guide->name.value_or("") : std::string();
}

namespace {
// Gathers the inputs shared by the text getters below. They build it at each call, so the texts
// follow the guide open at that moment. A null event gives an empty title.
DetailShareTexts eventShareTexts(const Event* event, const std::string& guideName,
                                 const std::optional<std::string>& address) {
  return {"SHARE_MESSAGE_EVENT", event ? event->title() : std::string(), guideName, address};
}
}  // namespace

std::optional<std::string> EventViewController::getTwitterShareText() {
  return eventShareTexts(event_.get(), guideName(), getShareURLString()).twitterText();
}
std::optional<std::string> EventViewController::getGenericShareText() {
  return eventShareTexts(event_.get(), guideName(), getShareURLString()).genericText();
}
std::optional<std::string> EventViewController::getSMSShareText() {
  return eventShareTexts(event_.get(), guideName(), getShareURLString()).smsText();
}
std::optional<std::string> EventViewController::getEmailShareSubject() {
  // The subject line carries no address, so none is passed; the mail's body gets it in
  // getEmailShareText.
  return eventShareTexts(event_.get(), guideName(), std::nullopt).emailSubject();
}
std::optional<std::string> EventViewController::getEmailShareText() {
  return eventShareTexts(event_.get(), guideName(), getShareURLString()).emailText();
}
// Joins the guide's share address with the event's part: event 42 gives "event/42/". The local
// shared pointer keeps the guide alive while its raw pointer is in use.
std::optional<std::string> EventViewController::getShareURLString() {
  auto guide = currentGuide();
  return guidePageShareAddress(guide.get(), "event/" + (event_ ? std::to_string(event_->id) : std::string()) + "/");
}
std::optional<std::string> EventViewController::getShareContentId() {
  return event_ ? std::optional<std::string>(std::to_string(event_->id)) : std::nullopt;
}
std::optional<std::string> EventViewController::getShareContentType() { return std::string("Event"); }

}  // namespace kestroval
