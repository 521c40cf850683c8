/*
 * Shows the photos of one guide album as rows of thumbnails and leads on to the photo viewer, to
 * adding a picture, to the full-screen album and to sharing. The views follow imageData_: null
 * means that no list is known, an empty list is an album without photos, and anything else fills
 * the table. A fetch goes from reloadTableViewDataSource through the request delegate to
 * listArrived or listFailed, and both finish in doneLoadingTableViewData. Albums have to be made
 * with create, which connects the delegate's answers after construction.
 */
#include "feeds/photos/AlbumViewController.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/ShareText.h"
#include "feeds/photos/PhotoCaptionViewController.h"
#include "feeds/photos/PhotoShareSheet.h"
#include "feeds/photos/PhotoTableCell.h"
#include "feeds/photos/PhotoViewController.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Animation.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/kit/Label.h"
#include "platform/kit/Layer.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kAlbumOpenFadeDuration = 0.2;

std::shared_ptr<Guide> albumGuide() { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

std::shared_ptr<platform::Label> albumLabel(const platform::Rect& frame, double size) {
  auto label = platform::Label::create(frame);
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // Zero lines means no limit, so a long translation wraps instead of being cut after one line.
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(platform::Font::systemFontOfSize(size));
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

std::shared_ptr<AlbumViewController> AlbumViewController::create() {
  auto album = std::shared_ptr<AlbumViewController>(new AlbumViewController());
  // This calls shared_from_this, which works only once a shared_ptr owns the object, so it cannot
  // be done in the constructor. Without it the delegate would not pass a fetched list on to the
  // screen.
  album->prepareRequestAnswers();
  return album;
}

AlbumViewController::AlbumViewController() : requestDelegate_(std::make_shared<KTQueuedRequestDelegate>()) {
  setTitle(platform::localizedString("Photos"));
}

// A request still under way is cancelled, since its answer has no screen left to fill. The checks
// are for an album whose view was not loaded and which has neither header nor table.
AlbumViewController::~AlbumViewController() {
  if (albumRequest_) albumRequest_->cancel();
  if (refreshHeaderView_) refreshHeaderView_->setDelegate({});
  if (imagesTableView_) {
    imagesTableView_->setDataSource({});
    imagesTableView_->setDelegate({});
  }
}

std::shared_ptr<AlbumViewController> AlbumViewController::self() {
  return std::static_pointer_cast<AlbumViewController>(shared_from_this());
}

// Lets the album be named by "id" as well: {"id": "7"} is passed on with "album" set to "7" too,
// and when both are given "id" wins. viewDidLoad then has to look at "album" alone.
void AlbumViewController::setupWithParameters(const KTParameters& parameters) {
  KTParameters copy = parameters;
  if (auto it = copy.find("id"); it != copy.end()) copy["album"] = it->second;
  ModularViewController::setupWithParameters(copy);
}

// Takes a photo id from the path: the components "12", "photo", "345" set instaLaunchPhoto_ to
// 345. The id is just noted here, because the photo can be opened only when the list has arrived.
// Other paths are accepted as well and change nothing.
bool AlbumViewController::handleExtraPathComponents(const std::vector<std::string>& components) {
  if (components.size() > 2 && components[1] == "photo") instaLaunchPhoto_ = platform::parseLeadingInteger(components[2]);
  return true;
}

// Adding needs two things: an "upload" parameter that reads as true, where a missing one counts as
// no, and a device with a camera or a photo library.
bool AlbumViewController::canAddPhotos(const KTParameters& parameters) {
  auto it = parameters.find("upload");
  const bool allowed = it != parameters.end() && platform::parseBoolText(it->second);
  return allowed && (platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera) ||
                     platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::PhotoLibrary));
}

// ---- views

void AlbumViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  // The table takes the screen itself, while the button actions below take the weak pointer: the
  // screen owns the buttons, and a strong pointer in them would keep it alive through a cycle.
  auto me = self();
  std::weak_ptr<AlbumViewController> weak = me;

  imagesTableView_ = platform::TableView::create(platform::Rect(0, 0, b.size.width, b.size.height));
  imagesTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  imagesTableView_->setBackgroundColor(platform::Color::clearColor());
  imagesTableView_->setDataSource(me);
  imagesTableView_->setDelegate(me);
  imagesTableView_->setAlwaysBounceVertical(true);
  view()->addSubview(imagesTableView_);

  // The text pairs stand around the middle: in a view 480 high the middle is 240, the upper text
  // runs from 170 to 220 and the lower one from 224 to 264. Their parent views end where the add
  // bar begins, so they do not cover it.
  const double middle = b.size.height / 2;
  noImagesView_ = platform::View::create(platform::Rect(0, 0, b.size.width, b.size.height - kAddBarHeight));
  noImagesView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  noPhotosLabel_ = albumLabel(platform::Rect(20, middle - 70, b.size.width - 40, 50), 17);
  addPhotosLabel_ = albumLabel(platform::Rect(20, middle - 16, b.size.width - 40, 40), 14);
  noImagesView_->addSubview(noPhotosLabel_);
  noImagesView_->addSubview(addPhotosLabel_);
  noImagesView_->setHidden(true);
  view()->addSubview(noImagesView_);

  // Lies over the table without taking touches, so that a pull on the table asks again.
  errorView_ = platform::View::create(platform::Rect(0, 0, b.size.width, b.size.height - kAddBarHeight));
  errorView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  errorView_->setUserInteractionEnabled(false);
  errorLabel_ = albumLabel(platform::Rect(20, middle - 70, b.size.width - 40, 50), 17);
  dragDownLabel_ = albumLabel(platform::Rect(20, middle - 16, b.size.width - 40, 40), 14);
  errorView_->addSubview(errorLabel_);
  errorView_->addSubview(dragDownLabel_);
  errorView_->setHidden(true);
  view()->addSubview(errorView_);

  // Added after the table and the two text views, so the bar lies in front of them. The flexible
  // top margin keeps it at the bottom edge when the height changes.
  addPhotoButtonContainer_ = platform::View::create(platform::Rect(0, b.size.height - kAddBarHeight, b.size.width, kAddBarHeight));
  addPhotoButtonContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  addPhotoButtonContainer_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.75));
  addPhotoButton_ = platform::Button::create(platform::Rect(0, 0, b.size.width, kAddBarHeight));
  addPhotoButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addPhotoButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  if (auto camera = platform::Image::imageNamed("camera")) addPhotoButton_->setImageForState(camera, platform::ControlState::Normal);
  addPhotoButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->addPhoto();
      },
      platform::ControlEvents::TouchUpInside);
  addPhotoButtonContainer_->addSubview(addPhotoButton_);
  view()->addSubview(addPhotoButtonContainer_);

  if (KTDevice::isPad()) {
    // At the right end of the add bar's row, where it covers no thumbnail (the grid ends above that row).
    maximizeButton_ = platform::Button::create(
        platform::Rect(b.size.width - kAddBarHeight, b.size.height - kAddBarHeight, kAddBarHeight, kAddBarHeight));
    maximizeButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleTopMargin);
    if (auto image = platform::Image::imageNamed("photo-maximize")) maximizeButton_->setImageForState(image, platform::ControlState::Normal);
    maximizeButton_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.4));
    maximizeButton_->setAccessibilityLabel("Full screen");
    maximizeButton_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto s = weak.lock()) s->maximize();
        },
        platform::ControlEvents::TouchUpInside);
    view()->addSubview(maximizeButton_);
  }
}

void AlbumViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  configureContextMenu();
  errorLabel_->setText(platform::localizedString("PHOTO_NO_CONNECTION"));
  addPhotosLabel_->setText(platform::localizedString("PHOTO_ADD_BELOW"));
  noPhotosLabel_->setText(platform::localizedString("PHOTO_NO_PHOTOS"));
  dragDownLabel_->setText(platform::localizedString("PHOTOS_DRAG_DOWN"));
  // The leading space sets the title off from the camera picture beside it.
  addPhotoButton_->setTitleForState(platform::stringWithObjectFormat(" %@", {platform::localizedString("PHOTO_ADD_BUTTON")}),
                                    platform::ControlState::Normal);
  auto it = launchParams().find("album");
  albumID_ = it == launchParams().end() ? 0 : static_cast<int>(platform::parseLeadingInteger(it->second));

  // The bar and the hint that points down to it are shown or hidden together, so an album that
  // takes no photos does not invite the person to add one.
  const bool adding = canAddPhotos(launchParams());
  setAddPhotosButtonHidden(!adding);
  addPhotosLabel_->setHidden(!adding);
  // A full-screen album is already full screen.
  if (maximizeButton_) maximizeButton_->setHidden(ModularViewController::isModal(*this));

  // The header is as high as the table and ends where the first row begins: for a height of 480 it
  // runs from -480 to 0, out of sight until the rows are pulled down.
  const platform::Rect tableFrame = imagesTableView_->frame();
  refreshHeaderView_ = platform::PullToRefreshHeader::create(
      platform::Rect(0, -tableFrame.size.height, view()->bounds().size.width, tableFrame.size.height));
  refreshHeaderView_->setDelegate(self());
  imagesTableView_->addSubview(refreshHeaderView_);
  refreshHeaderView_->refreshLastUpdatedDate();

  // Has to come before the fetch below: it hides the error text, which listFailed may show at once
  // when there is no connection.
  setVisibility();
  setTableRowHeight();
  imagesTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // Fetches unless a list is already there. Without a connection the call ends in listFailed,
  // which leaves reloading_ false, so the loading header is opened only for a request that is
  // really under way.
  if (!imageData_) {
    reloadTableViewDataSource();
    if (reloading_) {
      refreshHeaderView_->setState(platform::PullRefreshState::Loading);
      imagesTableView_->setContentOffsetAnimated(platform::Point{0, -kLoadingOffset}, false);
    }
  }
}

void AlbumViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.text_main()) {
    noPhotosLabel_->setTextColor(*c);
    errorLabel_->setTextColor(*c);
  }
  if (auto c = theme.text_sub1()) {
    addPhotosLabel_->setTextColor(*c);
    dragDownLabel_->setTextColor(*c);
  }
}

// The orientation may have changed while another screen was in front, so the row height is worked
// out again before the rows are reloaded.
void AlbumViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  setTableRowHeight();
  imagesTableView_->reloadData();
}

void AlbumViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                            double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  setTableRowHeight();
  imagesTableView_->reloadData();
}

// Keeps the flag and the bar in step. addPhoto, the context menu and maximizeLink go by the flag,
// so hiding the bar alone would leave adding possible.
void AlbumViewController::setAddPhotosButtonHidden(bool hidden) {
  disableAddPhotos_ = hidden;
  if (addPhotoButtonContainer_) addPhotoButtonContainer_->setHidden(hidden);
}

// tableViewHeightForRowAtIndexPath answers with the height set here, so the callers reload the
// table afterwards to bring it to the rows. Phones have one height; on tablets it depends on the
// orientation.
void AlbumViewController::setTableRowHeight() {
  if (!imagesTableView_) return;
  double height = kPhoneRowHeight;
  if (KTDevice::isPad())
    height = platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation()) ? kTabletLandscapeRowHeight
                                                                                                    : kTabletPortraitRowHeight;
  imagesTableView_->setRowHeight(height);
}

// Chooses between the table and the no-photos texts. Without a list the table stays visible, so
// that it can be pulled; an empty list swaps it for the texts. The error text is hidden in all
// three cases, which is why listFailed sets the views itself instead of calling this.
void AlbumViewController::setVisibility() {
  errorView_->setHidden(true);
  if (!imageData_) {
    imagesTableView_->setHidden(false);
    noImagesView_->setHidden(true);
  } else if (imageData_->empty()) {
    imagesTableView_->setHidden(true);
    noImagesView_->setHidden(false);
  } else {
    imagesTableView_->setHidden(false);
    noImagesView_->setHidden(true);
    imagesTableView_->reloadData();
  }
}

// ---- the list

void AlbumViewController::prepareRequestAnswers() {
  // The screen owns the delegate, so a strong pointer in its handlers would keep the screen alive
  // through a cycle. With the weak one, an answer that comes after the screen has gone is dropped.
  std::weak_ptr<AlbumViewController> weak = std::static_pointer_cast<AlbumViewController>(shared_from_this());
  requestDelegate_->requestDidCompleteWithResponse = [weak](KTServiceRequest& request, const std::string& text) {
    auto s = weak.lock();
    if (!s || request.tag() != kFetchTag) return;
    // Cleared only when it holds this very request. After a temporary failure a pull can queue a
    // second request while the first is still being tried; the first one's answer must not drop
    // the second, or the destructor could no longer cancel it.
    if (&request == s->albumRequest_.get()) s->albumRequest_.reset();
    // Only a 2xx list is an album; an error object or a page of text is shown as a failure.
    auto photos = request.statusCode() >= 200 && request.statusCode() < 300 ? PhotoRecord::photoListFromReply(text) : nullptr;
    // A 404 gives null without its text being read, and a 200 whose text is no list gives null
    // from the parser, so both end in listFailed. An empty list is not null and counts as an album
    // without photos.
    if (photos) s->listArrived(std::move(photos));
    else s->listFailed();
  };
  // albumRequest_ is kept here, unlike in the other two handlers, because the queue goes on with
  // the request and the destructor must still be able to cancel it. The error text shows in the
  // meantime and gives way when a list arrives after all.
  requestDelegate_->requestDidTemporarilyFailWithError = [weak](KTServiceRequest& request, const platform::Error& error) {
    KT_LOG("album list not fetched, the queue tries again: " + error.localizedDescription);
    if (auto s = weak.lock(); s && request.tag() == kFetchTag) s->listFailed();
    return false;
  };
  requestDelegate_->requestDidPermanentlyFailWithError = [weak](KTServiceRequest& request, const platform::Error& error) {
    KT_LOG("album list failed: " + error.localizedDescription);
    auto s = weak.lock();
    if (!s || request.tag() != kFetchTag) return;
    if (&request == s->albumRequest_.get()) s->albumRequest_.reset();
    s->listFailed();
  };
}

// Without a connection this fails at once instead of queueing a request, so a caller cannot take
// it that reloading_ is true afterwards. An error text from an earlier try stays up until a list
// arrives.
void AlbumViewController::reloadTableViewDataSource() {
  if (!KTService::hasConnection()) {
    listFailed();
    return;
  }
  reloading_ = true;
  auto guide = albumGuide();
  // For the product identifier "abc" and album 7 this asks for guides/abc/photos/ with album set
  // to 7. The handlers compare the request's tag with kFetchTag and ignore other answers.
  const std::string path = "guides/" + (guide ? guide->productIdentifier.value_or("") : "") + "/photos/";
  albumRequest_ = KTServiceRequest::serviceRequestWithGraphPath(path, {{"album", std::to_string(albumID_)}}, "GET", kFetchTag,
                                                               requestDelegate_);
  KTService::sharedService()->queueRequestWithTag(albumRequest_, kFetchTag);
}

// The list is stored first, because the steps after it read imageData_. The launch photo comes
// last, when the loading has ended and the table shows the new list.
void AlbumViewController::listArrived(PhotoList photos) {
  imageData_ = std::move(photos);
  setVisibility();
  doneLoadingTableViewData();
  tryInstaLaunchPhoto();
}

// Drops the list shown before as well, so the table has no rows and the error text does not lie
// over old thumbnails. The table itself stays visible, because pulling it is the way to try again.
void AlbumViewController::listFailed() {
  errorView_->setHidden(false);
  imageData_.reset();
  imagesTableView_->setHidden(false);
  noImagesView_->setHidden(true);
  doneLoadingTableViewData();
}

// reloading_ is cleared before the header is told to finish, since the header learns through the
// delegate whether a fetch is running. The insets are set after that, with none at the top and
// kBottomInset of free space below the last row.
void AlbumViewController::doneLoadingTableViewData() {
  reloading_ = false;
  if (refreshHeaderView_) refreshHeaderView_->finishRefreshing(*imagesTableView_);
  imagesTableView_->setContentInset(platform::EdgeInsets{0, 0, kBottomInset, 0});
  imagesTableView_->reloadData();
}

void AlbumViewController::tryInstaLaunchPhoto() {
  // Zero or less means that no photo was asked for.
  if (instaLaunchPhoto_ <= 0) return;
  const int64_t wanted = instaLaunchPhoto_;
  // Cleared before the search, so a refresh does not open the photo again, even when its id was
  // not in the list. A failed fetch does not come here, so the wish is kept until a list arrives.
  instaLaunchPhoto_ = 0;
  // The first photo with that id opens, once, even when the album lists the id again.
  for (size_t index = 0; index < PhotoRecord::count(imageData_); ++index) {
    if (PhotoRecord::photoId((*imageData_)[index]) == wanted) {
      imageClickedWithIndex(static_cast<int64_t>(index));
      return;
    }
  }
}

void AlbumViewController::imageClickedWithIndex(int64_t index) {
  // The negative case is tested before the cast to size_t, which would turn it into a very large
  // number. With 5 photos the indices 0 to 4 pass.
  if (index < 0 || static_cast<size_t>(index) >= PhotoRecord::count(imageData_)) return;
  auto viewer = PhotoViewController::createWithImageDataStartingIndex(imageData_, index);
  viewer->setupWithParameters({{"albumId", std::to_string(albumID_)}, {"index", std::to_string(index)}});
  auto nav = navigationController();
  if (!nav) return;
  // The viewer is pushed without the usual slide; instead the navigation controller's whole view
  // fades in from 0 to 1 within 0.2 s. The fade is added before the push so that the change of
  // screen happens under it.
  auto fade = platform::BasicAnimation::animationWithKeyPath("opacity");
  fade->duration = kAlbumOpenFadeDuration;
  fade->fromValue = 0.0;
  fade->toValue = 1.0;
  nav->view()->layer().addAnimation(fade, "transition");
  nav->pushViewControllerAnimated(viewer, false);
}

// Puts a photo at the front of the list without a new fetch. For an album that was empty,
// setVisibility swaps the no-photos texts for the table.
void AlbumViewController::addImageData(const platform::Value& photo) {
  imageData_ = PhotoRecord::photoListWithPhotoFirst(photo, imageData_);
  setVisibility();
  imagesTableView_->reloadData();
}

// ---- adding

void AlbumViewController::addPhoto() {
  // Both the bar's button and the menu entry lead here, so the flag is checked once for the two of
  // them.
  if (disableAddPhotos_) return;
  picker_ = KTImageCropper::createWithViewController(self());
  // No crop step: the picture goes to the caption screen as taken.
  picker_->setCropSize(platform::Size{0, 0});
  picker_->setDelegate(self());
  // The choice of source points at the Add Photo bar's button (a tablet's popover).
  if (addPhotoButtonContainer_ && !addPhotoButtonContainer_->isHidden()) picker_->setSourceView(addPhotoButton_);
  picker_->start();
}

void AlbumViewController::imageCropperCroppedImage(KTImageCropper& cropper, const std::shared_ptr<platform::Image>& image) {
  auto picker = cropper.pickerController();
  // Without a picker controller the picture is counted as coming from the album.
  const bool camera = picker && picker->sourceType() == platform::ImagePickerSourceType::Camera;
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(camera ? "camera" : "album", kAnalyticsLoggerPhotoUploadModeMetadataKey);
  // The picture is brought within the upload bounds before the caption screen gets it. If no
  // scaled picture comes back, no caption screen opens.
  auto scaled = resizedImageWithinBounds(image, kUploadSide, kUploadSide);
  if (!scaled) return;
  auto caption = PhotoCaptionViewController::createWithImageDelegateAlbumID(scaled, self(), albumID_);
  caption->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(caption, true);
}

// ---- full screen, menu, sharing

std::string AlbumViewController::maximizeLink() const {
  // The link tells the full-screen album what this one knows: album 7 without adding gives album=7
  // and upload=0, and canAddPhotos reads that "upload" there. The title is percent-encoded,
  // because an & or a space in it would break the query. Without an open guide the id is 0.
  auto guide = albumGuide();
  return platform::stringWithFormat("kestroval://guide/%lld/photos/?album=%d&upload=%d&title=%s&",
                                    static_cast<long long>(guide ? guide->id : 0), albumID_, disableAddPhotos_ ? 0 : 1,
                                    platform::percentEncodeUnreserved(title()).c_str());
}

void AlbumViewController::maximize() {
  auto url = KTURL::URLWithString(maximizeLink());
  if (!url) return;
  KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(
      url, true, KTAppManager::sharedManager().navigationController(), true, nullptr);
}

void AlbumViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  std::weak_ptr<AlbumViewController> weak = self();
  shareMenuItem_ = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("SHARE_GALLERY"), std::nullopt, std::nullopt, platform::Image::imageNamed("share"), weak,
      [weak](KTObjectLink&) {
        if (auto s = weak.lock()) s->launchShareViewController();
      });
  shareMenuItem_->setClosesContextMenu(true);
  // Emptied first, because the items are kept in a field and a second call would otherwise list
  // the add entry twice. viewDidLoad builds the menu before it sets disableAddPhotos_, so the
  // launch parameters are asked here too.
  moduleMenuItems_.clear();
  if (!disableAddPhotos_ && canAddPhotos(launchParams())) {
    moduleMenuItems_.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString("PHOTO_ADD_BUTTON"), std::nullopt, std::nullopt, platform::Image::imageNamed("camera"), weak,
        [weak](KTObjectLink&) {
          if (auto s = weak.lock()) s->addPhoto();
        }));
  }
  if (auto drawer = KTScreenShell::drawer())
    drawer->addShareMenuItemMenuTitleMenuItems(shareMenuItem_, navigationItem()->title(), moduleMenuItems_);
}

void AlbumViewController::launchShareViewController() {
  shareSheet_ = PhotoShareSheet::push(self(), platform::localizedString("SHARE_GALLERY"), navigationItem()->title());
}

std::string AlbumViewController::guideName() const {
  auto guide = albumGuide();
  return guide ? guide->name.value_or("") : "";
}

// The share texts below come together here and differ in their key and markup; the e-mail body is
// the one that asks for HTML. The guide's name is empty when no guide is open.
std::string AlbumViewController::shareTextWithFormat(const char* key, ShareMarkup markup) {
  return shareTextWithAddress(key, {guideName()}, getShareURLString(), markup);
}

std::optional<std::string> AlbumViewController::getTwitterShareText() { return shareTextWithFormat("SHARE_MESSAGE_ALBUM"); }
std::optional<std::string> AlbumViewController::getSMSShareText() { return shareTextWithFormat("SHARE_MESSAGE_ALBUM_SMS"); }
std::optional<std::string> AlbumViewController::getEmailShareText() { return shareTextWithFormat("SHARE_MESSAGE_ALBUM_EMAIL", ShareMarkup::HTML); }
std::optional<std::string> AlbumViewController::getEmailShareSubject() {
  return platform::stringWithObjectFormat(platform::localizedString("SHARE_MESSAGE_ALBUM_EMAIL_SUBJECT"), {guideName()});
}
std::optional<std::string> AlbumViewController::getGenericShareText() { return shareTextWithFormat("SHARE_MESSAGE_ALBUM"); }
std::optional<std::string> AlbumViewController::getShareURLString() {
  // For album 7 the page part of the address is "album/7/".
  return guidePageShareAddress(albumGuide().get(), "album/" + std::to_string(albumID_) + "/");
}
std::optional<std::string> AlbumViewController::getShareContentType() { return std::string("Album"); }
std::optional<std::string> AlbumViewController::getShareContentId() { return std::to_string(albumID_); }

// ---- table

int AlbumViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  // No list gives no rows, while an empty list gives one. With 4 thumbnails a row, 7 photos give 7
  // / 4 + 1 = 2 rows, and 8 photos give 3.
  if (!imageData_) return 0;
  // A full last row still gets an empty row after it.
  return static_cast<int>(imageData_->size() / static_cast<size_t>(PhotoTableCell::thumbsPerRowForDevice())) + 1;
}

std::shared_ptr<platform::TableViewCell> AlbumViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<PhotoTableCell>(table.dequeueReusableCellWithIdentifier(PhotoTableCell::kReuseIdentifier));
  // A cell to be reused was made below with this delegate and the device's thumbnails per row, so
  // its new row index is all it needs.
  if (cell) {
    cell->setRowIndex(path.row);
    return cell;
  }
  return PhotoTableCell::createWithStyleReuseIdentifierDelegateThumbsPerRowRowIndex(
      PhotoTableCell::kReuseIdentifier, std::static_pointer_cast<ImageTableViewDelegate>(self()),
      PhotoTableCell::thumbsPerRowForDevice(), path.row);
}

std::optional<double> AlbumViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath&) {
  return table.rowHeight();
}

// The header follows the pull through these two scroll methods. The checks are needed because the
// table exists from loadView on, but the header only from viewDidLoad.
void AlbumViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidScroll(scrollView);
}

void AlbumViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidEndDragging(scrollView);
}

void AlbumViewController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) { reloadTableViewDataSource(); }
bool AlbumViewController::pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) { return reloading_; }
std::optional<platform::Date> AlbumViewController::pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) {
  // No time of the last fetch is kept, so the header gets the moment at which it asks.
  return platform::Date::now();
}

}  // namespace kestroval
