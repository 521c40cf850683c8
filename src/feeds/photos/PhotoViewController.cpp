#include "feeds/photos/PhotoViewController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/AnalyticsEvents.h"
#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/ShareText.h"
#include "feeds/photos/PhotoShareSheet.h"
#include "feeds/photos/PhotoZoomView.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Animation.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Layer.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PhotoLibrary.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Toolbar.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "ui/KTObjectLink.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

namespace {

constexpr double kViewerCaptionHeight = 44;
constexpr double kViewerSideButtonSize = 44;
constexpr double kViewerMaximizeSize = 44;
constexpr double kViewerStatusBarHeight = 20;
constexpr double kViewerModalShiftDuration = 0.2;
constexpr double kViewerPopFadeDuration = 0.1;

std::shared_ptr<Guide> viewerGuide() { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

std::string viewerProductIdentifier() {
  auto guide = viewerGuide();
  return guide ? guide->productIdentifier.value_or("") : "";
}

std::shared_ptr<platform::Button> viewerSideButton(const char* imageName, const char* fallback) {
  auto button = platform::Button::create(platform::Rect(0, 0, kViewerSideButtonSize, kViewerSideButtonSize));
  if (auto image = platform::Image::imageNamed(imageName)) {
    button->setImageForState(image, platform::ControlState::Normal);
  } else {
    button->setTitleForState(fallback, platform::ControlState::Normal);
  }
  button->setBackgroundColor(platform::Color::colorWithWhite(0, 0.4));
  return button;
}

}  // namespace

std::shared_ptr<PhotoViewController> PhotoViewController::create() { return createWithImageDataStartingIndex(nullptr, 0); }

std::shared_ptr<PhotoViewController> PhotoViewController::createWithImageDataStartingIndex(PhotoList imageData,
                                                                                          int64_t startingIndex) {
  auto viewer = std::shared_ptr<PhotoViewController>(new PhotoViewController());
  viewer->imageDataArray_ = std::move(imageData);
  viewer->prepareRequestAnswers();
  viewer->setupWithParameters({{"index", std::to_string(startingIndex)}});
  return viewer;
}

PhotoViewController::PhotoViewController() : requestDelegate_(std::make_shared<KTQueuedRequestDelegate>()) {
  setHidesBottomBarWhenPushed(true);
  setWantsFullScreenLayout(true);
}

PhotoViewController::~PhotoViewController() {
  cancelControlHiding();
  cancelPreviousPerformRequests();
  // Only this viewer's own requests: an album below it may have a list request of the same tag.
  if (listRequest_) listRequest_->cancel();
  if (reportRequest_) reportRequest_->cancel();
  if (pagingScrollView_) pagingScrollView_->setDelegate({});
  if (flagPhotoAlert_) flagPhotoAlert_->setDelegate({});
}

std::shared_ptr<PhotoViewController> PhotoViewController::self() {
  return std::static_pointer_cast<PhotoViewController>(shared_from_this());
}

void PhotoViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto readIndex = [&](const char* key) {
    auto it = parameters.find(key);
    if (it == parameters.end()) return;
    // A negative or unreadable index becomes the first photo; one past the album is checked once the list
    // is known.
    currentPageIndex_ = static_cast<size_t>(std::max<int64_t>(0, platform::parseLeadingInteger(it->second)));
  };
  readIndex("id");
  readIndex("index");
  if (auto it = parameters.find("albumId"); it != parameters.end())
    albumID_ = static_cast<int>(platform::parseLeadingInteger(it->second));
}

bool PhotoViewController::isPresentedModally() const {
  return KTURLManager::viewControllerIsModal(*this);
}

// ---- views

void PhotoViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  std::weak_ptr<PhotoViewController> weak = self();

  pagingScrollView_ = platform::ScrollView::create(platform::Rect(0, 0, b.size.width, b.size.height));
  pagingScrollView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  pagingScrollView_->setBackgroundColor(platform::Color::blackColor());
  pagingScrollView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self()));
  view()->addSubview(pagingScrollView_);

  captionHolder_ = platform::View::create(platform::Rect(0, 0, b.size.width, kViewerCaptionHeight));
  captionHolder_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.5));
  captionHolder_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  captionHolder_->setUserInteractionEnabled(false);
  captionLabel_ = platform::Label::create(platform::Rect(10, 2, b.size.width - 20, kViewerCaptionHeight - 4));
  captionLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  captionLabel_->setNumberOfLines(2);
  captionLabel_->setFont(platform::Font::systemFontOfSize(14));
  captionLabel_->setTextColor(platform::Color::whiteColor());
  captionLabel_->setBackgroundColor(platform::Color::clearColor());
  captionHolder_->addSubview(captionLabel_);
  view()->addSubview(captionHolder_);

  toolbar_ = platform::Toolbar::create(platform::Rect(0, b.size.height - kPortraitToolbarHeight, b.size.width, kPortraitToolbarHeight));
  toolbar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  toolbar_->setBarStyle(platform::BarStyle::Black);
  toolbar_->setTranslucent(true);
  auto previousImage = platform::Image::imageNamed("photo-previous");
  auto nextImage = platform::Image::imageNamed("photo-next");
  auto goPrevious = [weak](platform::BarButtonItem&) {
    if (auto s = weak.lock()) s->gotoPreviousPage();
  };
  auto goNext = [weak](platform::BarButtonItem&) {
    if (auto s = weak.lock()) s->gotoNextPage();
  };
  previousButton_ = previousImage ? platform::BarButtonItem::createWithImage(previousImage, platform::BarButtonItemStyle::Plain, goPrevious)
                                  : platform::BarButtonItem::createWithTitle("<", platform::BarButtonItemStyle::Plain, goPrevious);
  nextButton_ = nextImage ? platform::BarButtonItem::createWithImage(nextImage, platform::BarButtonItemStyle::Plain, goNext)
                          : platform::BarButtonItem::createWithTitle(">", platform::BarButtonItemStyle::Plain, goNext);
  previousButton_->setAccessibilityLabel("Previous");
  nextButton_->setAccessibilityLabel("Next");
  auto space = [] { return platform::BarButtonItem::createWithBarButtonSystemItem(platform::BarButtonSystemItem::FlexibleSpace); };
  toolbar_->setItems({space(), previousButton_, space(), nextButton_, space()});
  view()->addSubview(toolbar_);

  // The tablet's own previous and next controls at the sides, and its full-screen button.
  if (KTDevice::isPad()) {
    previousSideButton_ = viewerSideButton("photo-previous", "<");
    nextSideButton_ = viewerSideButton("photo-next", ">");
    previousSideButton_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto s = weak.lock()) s->gotoPreviousPage();
        },
        platform::ControlEvents::TouchUpInside);
    nextSideButton_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto s = weak.lock()) s->gotoNextPage();
        },
        platform::ControlEvents::TouchUpInside);
    previousSideButton_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleBottomMargin);
    nextSideButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleTopMargin |
                                         platform::Autoresizing::FlexibleBottomMargin);
    view()->addSubview(previousSideButton_);
    view()->addSubview(nextSideButton_);
    maximizeButton_ = viewerSideButton("photo-maximize", "[ ]");
    maximizeButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
    maximizeButton_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto s = weak.lock()) s->maximize();
        },
        platform::ControlEvents::TouchUpInside);
    view()->addSubview(maximizeButton_);
  }

  // Shown when the album could not be fetched; a tap asks again.
  auto retry = platform::Button::create(platform::Rect(20, b.size.height / 2 - 40, b.size.width - 40, 80));
  retry->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin |
                             platform::Autoresizing::FlexibleBottomMargin);
  retry->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  retry->titleLabel()->setNumberOfLines(0);
  retry->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->reloadDataSource();
      },
      platform::ControlEvents::TouchUpInside);
  retry->setHidden(true);
  errorView_ = retry;
  view()->addSubview(errorView_);
  placeSideButtonsAndToolbar();
}

void PhotoViewController::placeSideButtonsAndToolbar() {
  const platform::Rect b = view()->bounds();
  toolbar_->setFrame(frameForToolbarAtOrientation(interfaceOrientation()));
  captionHolder_->setFrame(platform::Rect(0, toolbar_->frame().origin.y - kViewerCaptionHeight, b.size.width, kViewerCaptionHeight));
  const double middle = std::floor((b.size.height - kViewerSideButtonSize) / 2);
  if (previousSideButton_) previousSideButton_->setFrame(platform::Rect(0, middle, kViewerSideButtonSize, kViewerSideButtonSize));
  if (nextSideButton_)
    nextSideButton_->setFrame(platform::Rect(b.size.width - kViewerSideButtonSize, middle, kViewerSideButtonSize, kViewerSideButtonSize));
  if (maximizeButton_)
    maximizeButton_->setFrame(platform::Rect(b.size.width - kViewerMaximizeSize - 10, 10, kViewerMaximizeSize, kViewerMaximizeSize));
}

namespace {
// The viewer's "Done" is an enabled button: drawn in full white, not in the theater titles' dim white,
// which reads as disabled over a photo.
std::shared_ptr<KTUIBarButtonItem> theaterDoneButton() {
  auto done = KTUIBarButtonItem::createTheaterModeWithText(platform::localizedString("DONE"));
  done->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  return done;
}
}  // namespace

void PhotoViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  std::weak_ptr<PhotoViewController> weak = self();
  if (!KTDevice::isPad()) {
    auto done = theaterDoneButton();
    done->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto s = weak.lock()) s->pop();
        },
        platform::ControlEvents::TouchUpInside);
    auto left = platform::BarButtonItem::createWithCustomView(done);
    left->setWidth(done->frame().size.width);
    navigationItem()->setLeftBarButtonItem(left);
    auto context = KTUIBarButtonItem::createTheaterModeWithImg(platform::Image::imageNamed("theater_context_icon"));
    std::shared_ptr<platform::BarButtonItem> contextItem = platform::BarButtonItem::createWithCustomView(context);
    contextItem->setTag(kContextMenuButtonTag);
    std::weak_ptr<platform::BarButtonItem> weakItem = contextItem;
    context->addTargetActionForControlEvents(
        [weak, weakItem](platform::Control&) {
          if (auto s = weak.lock()) s->showContextMenu(weakItem.lock());
        },
        platform::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(contextItem);
  }
  placeSideButtonsAndToolbar();
  // One photo, or none yet (a link's viewer): nothing to page through.
  if (photoCount() < 2) {
    if (previousSideButton_) previousSideButton_->removeFromSuperview();
    if (nextSideButton_) nextSideButton_->removeFromSuperview();
    toolbar_->removeFromSuperview();
  }
  view()->setBackgroundColor(platform::Color::clearColor());
}

void PhotoViewController::configureTabletBarItems() {
  // Whether the viewer is presented is known once it is about to show, not when its view loads.
  const bool modal = isModal() || isPresentedModally();
  if (maximizeButton_) maximizeButton_->setHidden(modal);
  if (!modal) return;
  std::weak_ptr<PhotoViewController> weak = self();
  auto done = theaterDoneButton();
  done->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) nav->dismissViewControllerAnimatedCompletion(true);
        else s->dismissViewControllerAnimatedCompletion(true);
      },
      platform::ControlEvents::TouchUpInside);
  auto item = platform::BarButtonItem::createWithCustomView(done);
  item->setWidth(done->frame().size.width);
  navigationItem()->setRightBarButtonItem(item);
}

void PhotoViewController::viewWillAppear(bool animated) {
  if (KTDevice::isPad()) configureTabletBarItems();
  ModularViewController::viewWillAppear(animated);
  configureScrollView();
  tilePages();
  auto nav = navigationController();
  // Once the bars fade out, what lay under the navigation bar is the stack's own background: black while
  // the viewer shows, so no light band is left where the bar was.
  if (nav && !stackBackground_) {
    stackBackground_ = nav->view()->backgroundColor();
    nav->view()->setBackgroundColor(platform::Color::blackColor());
  }
  if (!KTDevice::isPad() && nav) {
    if (auto bar = std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar())) {
      bar->setDrawingMode(2);
      bar->removeHeaderBar();
      bar->setup();
    }
    addPhotoLaunchAnimation(nav->view()->layer());
  }
  updateNavigation();
  updateCurrentImage();
}

void PhotoViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  const bool tabletLandscape =
      KTDevice::isPad() && platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation());
  auto nav = navigationController();
  if (!nav || !isPresentedModally() || tabletLandscape) return;
  const platform::Size screen = platform::Screen::mainScreen().bounds().size;
  const platform::Rect target(0, kViewerStatusBarHeight, screen.width, screen.height - kViewerStatusBarHeight);
  std::weak_ptr<platform::View> shifted = nav->view();
  platform::View::animateWithDuration(kViewerModalShiftDuration, [shifted, target] {
    if (auto v = shifted.lock()) v->setFrame(target);
  });
}

void PhotoViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  cancelControlHiding();
  // The bars faded with the controls come back as they were for the screen shown next.
  bar_.giveBack(animated);
  if (auto& theme = KTScreenShell::shared().themeStatusBarText) theme();
  platform::Application::sharedApplication().setStatusBarHidden(false, false);
  if (auto nav = navigationController(); nav && stackBackground_) nav->view()->setBackgroundColor(*stackBackground_);
  stackBackground_.reset();
  if (toolbar_) {
    toolbar_->setTranslucent(false);
  }
}

// ---- geometry

platform::Rect PhotoViewController::frameForPageAtIndex(size_t index) const {
  const platform::Rect b = pagingScrollView_ ? pagingScrollView_->bounds() : platform::Rect();
  return platform::Rect(b.size.width * double(index) + kPagePadding, 0, b.size.width - 2 * kPagePadding, b.size.height);
}

platform::Size PhotoViewController::contentSizeForPagingScrollView() const {
  const platform::Rect b = pagingScrollView_ ? pagingScrollView_->bounds() : platform::Rect();
  auto nav = navigationController();
  const double navHeight = nav ? nav->view()->frame().size.height : 0;
  // The content is never taller than the page, so the album pages only sideways.
  return platform::Size{b.size.width * double(photoCount()), std::max(0.0, std::min(b.size.height, b.size.height - navHeight))};
}

platform::Point PhotoViewController::contentOffsetForPageAtIndex(size_t index) const {
  const platform::Rect b = pagingScrollView_ ? pagingScrollView_->bounds() : platform::Rect();
  return platform::Point{b.size.width * double(index), 0};
}

platform::Rect PhotoViewController::frameForToolbarAtOrientation(platform::InterfaceOrientation orientation) {
  const double height = platform::isLandscape(orientation) ? kLandscapeToolbarHeight : kPortraitToolbarHeight;
  const platform::Rect b = view()->bounds();
  return platform::Rect(0, b.size.height - height, b.size.width, height);
}

std::pair<int64_t, int64_t> PhotoViewController::pageWindow(int64_t first, int64_t last, int64_t count) {
  if (count <= 0) return {0, -1};
  const int64_t lastIndex = count - 1;
  int64_t start = first - 5 < 0 ? 0 : first - kPagesKeptAside;
  start = std::clamp<int64_t>(start, 0, lastIndex);
  int64_t end = std::max<int64_t>(last + kPagesKeptAside, 0);
  if (end + 2 > lastIndex) end = lastIndex;
  return {start, end};
}

// ---- pages

void PhotoViewController::configureScrollView() {
  if (!pagingScrollView_) return;
  pagingScrollView_->setPagingEnabled(true);
  pagingScrollView_->setShowsHorizontalScrollIndicator(false);
  pagingScrollView_->setShowsVerticalScrollIndicator(false);
  pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
  pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(currentPageIndex_));
}

void PhotoViewController::tilePages() {
  if (!pagingScrollView_) return;
  if (!imageDataArray_) {
    requestListUnlessFailed();
    return;
  }
  const platform::Rect visible = pagingScrollView_->bounds();
  const double width = visible.size.width;
  if (width <= 0) return;
  const auto first = static_cast<int64_t>(std::floor((visible.minX() + 8) / width));
  const auto last = static_cast<int64_t>(std::floor((visible.maxX() - 9) / width));
  const auto [start, end] = pageWindow(first, last, static_cast<int64_t>(photoCount()));

  std::lock_guard lock(tilingLock_);
  for (const auto& page : visiblePages_) {
    const int64_t index = page->index();
    if (index < 0 || (index >= start && index <= end)) continue;
    recycledPages_.insert(page);
    if (auto it = urlsFetchedSet_.find(PhotoRecord::url(PhotoRecord::photoAt(imageDataArray_, index)));
        it != urlsFetchedSet_.end())
      urlsFetchedSet_.erase(it);
    page->removeImage();
    page->removeFromSuperview();
  }
  for (const auto& page : recycledPages_) visiblePages_.erase(page);

  for (int64_t index = start; index <= end; ++index) {
    if (isDisplayingPageForIndex(index)) continue;
    auto page = dequeueRecycledPage();
    if (!page) page = PhotoZoomView::createWithImageDataPhotoBrowser(imageDataArray_, self());
    page->setFrame(frameForPageAtIndex(static_cast<size_t>(index)));
    page->setIndex(index);
    // Every page joins the visible set, whatever its address: two photos with one address are two pages,
    // both recycled in their turn.
    urlsFetchedSet_.insert(PhotoRecord::url(PhotoRecord::photoAt(imageDataArray_, index)));
    visiblePages_.insert(page);
    pagingScrollView_->addSubview(page);
  }
  loadPagesCurrentFirst();
}

bool PhotoViewController::mayLoadPageNow(int64_t index) const {
  if (index == static_cast<int64_t>(currentPageIndex_)) return true;
  auto current = std::find_if(visiblePages_.begin(), visiblePages_.end(),
                              [this](const auto& page) { return page->index() == static_cast<int64_t>(currentPageIndex_); });
  return current != visiblePages_.end() && (*current)->hasSettled();
}

void PhotoViewController::pageFinishedLoading(PhotoZoomView& page) {
  if (page.index() == static_cast<int64_t>(currentPageIndex_)) loadPagesCurrentFirst();
}

void PhotoViewController::loadPagesCurrentFirst() {
  std::shared_ptr<PhotoZoomView> current;
  for (const auto& page : visiblePages_)
    if (page->index() == static_cast<int64_t>(currentPageIndex_)) current = page;
  if (current) current->loadIfWaiting();
  if (current && !current->hasSettled()) return;
  // A copy: a page that starts loading may hear back at once and come here again.
  const auto pages = visiblePages_;
  for (const auto& page : pages) page->loadIfWaiting();
}

bool PhotoViewController::isDisplayingPageForIndex(int64_t index) const {
  return std::any_of(visiblePages_.begin(), visiblePages_.end(), [index](const auto& page) { return page->index() == index; });
}

std::shared_ptr<PhotoZoomView> PhotoViewController::dequeueRecycledPage() {
  std::lock_guard lock(tilingLock_);
  if (recycledPages_.empty()) return nullptr;
  auto page = *recycledPages_.begin();
  recycledPages_.erase(recycledPages_.begin());
  return page;
}

void PhotoViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (rotating_ || &scrollView != pagingScrollView_.get()) return;
  tilePages();
  const double width = scrollView.bounds().size.width;
  const size_t count = photoCount();
  if (width <= 0 || count == 0) return;
  const auto index = static_cast<int64_t>(std::floor(scrollView.bounds().midX() / width));
  const auto clamped = static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1));
  if (clamped != currentPageIndex_) {
    currentPageIndex_ = clamped;
    didStartViewingPageAtIndex(clamped);
    loadPagesCurrentFirst();
  }
}

void PhotoViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  if (&scrollView != pagingScrollView_.get()) return;
  updateNavigation();
  updateCurrentImage();
}

void PhotoViewController::jumpToPageAtIndex(size_t index) {
  if (index >= photoCount()) return;
  currentPageIndex_ = index;
  if (pagingScrollView_) pagingScrollView_->setContentOffset(platform::Point{frameForPageAtIndex(index).origin.x - kPagePadding, 0});
  updateNavigation();
  updateCurrentImage();
}

void PhotoViewController::gotoPreviousPage() {
  if (currentPageIndex_ == 0) return;
  jumpToPageAtIndex(currentPageIndex_ - 1);
}

void PhotoViewController::gotoNextPage() { jumpToPageAtIndex(currentPageIndex_ + 1); }

const platform::Value& PhotoViewController::currentPhoto() const {
  return PhotoRecord::photoAt(imageDataArray_, static_cast<int64_t>(currentPageIndex_));
}

void PhotoViewController::updateNavigation() {
  const size_t count = photoCount();
  setTitle(count < 2 ? "" : platform::stringWithFormat("%zu of %zu", currentPageIndex_ + 1, count));
  if (captionLabel_) captionLabel_->setText(PhotoRecord::caption(currentPhoto()));
  const bool hasPrevious = currentPageIndex_ > 0;
  const bool hasNext = count > 0 && currentPageIndex_ < count - 1;
  if (previousButton_) previousButton_->setEnabled(hasPrevious);
  if (nextButton_) nextButton_->setEnabled(hasNext);
  if (previousSideButton_) previousSideButton_->setEnabled(hasPrevious);
  if (nextSideButton_) nextSideButton_->setEnabled(hasNext);
}

std::shared_ptr<platform::ImageView> PhotoViewController::currentImageDisplayed() const {
  return currentPage_ ? currentPage_->imageView() : nullptr;
}

void PhotoViewController::updateCurrentImage() {
  if (currentPhoto().is_null()) {
    if (!imageDataArray_) requestListUnlessFailed();
    return;
  }
  if (!currentPage_ || currentPage_->index() != static_cast<int64_t>(currentPageIndex_)) {
    currentPage_ = PhotoZoomView::createWithImageDataPhotoBrowser(imageDataArray_, self());
    currentPage_->setFrame(view()->bounds());
    currentPage_->setIndex(static_cast<int64_t>(currentPageIndex_));
  }
  AnalyticsEvents::logPhotoView(PhotoRecord::photoIdValue(currentPhoto()));
}

// ---- the list

void PhotoViewController::prepareRequestAnswers() {
  std::weak_ptr<PhotoViewController> weak = self();
  requestDelegate_->requestDidCompleteWithResponse = [weak](KTServiceRequest& request, const std::string& text) {
    auto s = weak.lock();
    if (!s) return;
    const bool success = request.statusCode() >= 200 && request.statusCode() < 300;
    if (request.tag() == kFetchTag && &request == s->listRequest_.get()) {
      // Only a list is an album; anything else (an error object, a page of text) is a failure.
      auto photos = success ? PhotoRecord::photoListFromReply(text) : nullptr;
      if (photos) s->listArrived(std::move(photos));
      else s->listFailed();
    } else if (request.tag() == kReportTag && &request == s->reportRequest_.get()) {
      s->reportRequest_.reset();
      if (success)
        s->showAlert(platform::localizedString("THANK_YOU_EXCLAMATION"), platform::localizedString("PHOTO_REPORT_SUCCESS"));
    }
  };
  auto failed = [weak](KTServiceRequest& request, const platform::Error& error) {
    auto s = weak.lock();
    if (!s) return;
    KT_LOG("photo request " + request.tag() + " failed: " + error.localizedDescription);
    if (request.tag() == kFetchTag && &request == s->listRequest_.get()) {
      // The queue would try again by itself; the viewer asks again only when the person does.
      request.cancel();
      s->listFailed();
    }
  };
  requestDelegate_->requestDidTemporarilyFailWithError = [failed](KTServiceRequest& request, const platform::Error& error) {
    failed(request, error);
    return false;
  };
  requestDelegate_->requestDidPermanentlyFailWithError = failed;
}

void PhotoViewController::requestListUnlessFailed() {
  if (!listFailed_) reloadDataSource();
}

void PhotoViewController::reloadDataSource() {
  if (listRequest_) return;  // one list request at a time
  const std::string path = "guides/" + viewerProductIdentifier() + "/photos/";
  listRequest_ = KTServiceRequest::serviceRequestWithGraphPath(path, {{"album", std::to_string(albumID_)}}, "GET", kFetchTag,
                                                              requestDelegate_);
  ++listRequestsSent_;
  showListError(false);
  KTService::sharedService()->queueRequestWithTag(listRequest_, kFetchTag);
}

void PhotoViewController::showListError(bool shown) {
  listFailed_ = shown;
  showListMessage(shown ? "PHOTO_NO_CONNECTION" : nullptr);
}

void PhotoViewController::showListMessage(const char* key) {
  if (!errorView_) return;
  errorView_->setHidden(key == nullptr);
  if (auto button = std::dynamic_pointer_cast<platform::Button>(errorView_); button && key)
    button->setTitleForState(platform::localizedString(key), platform::ControlState::Normal);
}

void PhotoViewController::listArrived(PhotoList photos) {
  listRequest_.reset();
  imageDataArray_ = std::move(photos);
  // A link's index beyond the album opens its first photo.
  if (currentPageIndex_ >= photoCount()) currentPageIndex_ = 0;
  for (const auto& page : visiblePages_) page->removeFromSuperview();
  visiblePages_.clear();
  recycledPages_.clear();
  urlsFetchedSet_.clear();
  currentPage_.reset();
  doneLoadingTableViewData();
  // An album that is gone or empty answers an empty list: the black viewer says so instead of staying blank.
  if (photoCount() == 0) showListMessage("PHOTO_NO_PHOTOS");
}

void PhotoViewController::listFailed() {
  listRequest_.reset();
  showListError(true);
}

void PhotoViewController::doneLoadingTableViewData() {
  configureScrollView();
  tilePages();
  updateCurrentImage();
  updateNavigation();
}

// ---- bars

void PhotoViewController::setControlsHidden(bool hidden) {
  controlsHidden_ = hidden;
  platform::Application::sharedApplication().setStatusBarHidden(hidden, true);
  const double alpha = hidden ? 0 : 1;
  std::weak_ptr<PhotoViewController> weak = self();
  platform::View::animateWithDuration(kControlFadeDuration, [weak, alpha] {
    auto s = weak.lock();
    if (!s) return;
    if (s->toolbar_) s->toolbar_->setAlpha(alpha);
    if (s->captionHolder_) s->captionHolder_->setAlpha(alpha);
    s->bar_.fade(s->navigationController(), alpha);
  });
}

void PhotoViewController::toggleControls() {
  setControlsHidden(!platform::Application::sharedApplication().isStatusBarHidden());
}

void PhotoViewController::hideControlsAfterDelay() {
  cancelControlHiding();
  if (platform::Application::sharedApplication().isStatusBarHidden()) return;
  std::weak_ptr<PhotoViewController> weak = self();
  controlVisibilityTimer_ = platform::Timer::scheduledTimer(kControlHidingDelay, false, [weak](platform::Timer&) {
    if (auto s = weak.lock()) {
      s->controlVisibilityTimer_.reset();
      s->hideControls();
    }
  });
}

void PhotoViewController::cancelControlHiding() {
  if (controlVisibilityTimer_) controlVisibilityTimer_->invalidate();
  controlVisibilityTimer_.reset();
}

void PhotoViewController::performToggleControlsAfterDelay(double delay) {
  cancelPreviousPerformRequests();
  std::weak_ptr<PhotoViewController> weak = self();
  pendingToggle_ = platform::Timer::scheduledTimer(delay, false, [weak](platform::Timer&) {
    if (auto s = weak.lock()) {
      s->pendingToggle_.reset();
      s->toggleControls();
    }
  });
}

void PhotoViewController::cancelPreviousPerformRequests() {
  if (pendingToggle_) pendingToggle_->invalidate();
  pendingToggle_.reset();
}

// ---- rotation

void PhotoViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                    double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  indexBeforeRotation_ = currentPageIndex_;
  rotating_ = true;
}

void PhotoViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                            double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  currentPageIndex_ = indexBeforeRotation_;
  if (pagingScrollView_) {
    pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
    pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(currentPageIndex_));
  }
  if (toolbar_) {
    toolbar_->setFrame(frameForToolbarAtOrientation(orientation));
    placeSideButtonsAndToolbar();
    toolbar_->setFrame(frameForToolbarAtOrientation(orientation));
    if (captionHolder_) {
      const platform::Rect b = view()->bounds();
      captionHolder_->setFrame(platform::Rect(0, toolbar_->frame().origin.y - kViewerCaptionHeight, b.size.width, kViewerCaptionHeight));
    }
  }
  for (const auto& page : visiblePages_) {
    page->setFrame(frameForPageAtIndex(static_cast<size_t>(std::max<int64_t>(0, page->index()))));
    page->setMaxMinZoomScalesForCurrentBounds();
  }
  rotating_ = false;
  tilePages();
  rotating_ = true;
  hideControlsAfterDelay();
}

void PhotoViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  rotating_ = false;
}

// ---- navigation hooks

void PhotoViewController::resetNavigationBarStyle() {
  auto nav = navigationController();
  if (!nav) return;
  if (auto bar = std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar())) {
    bar->setDrawingMode(0);
    bar->addHeaderBar();
    bar->setup();
  }
}

void PhotoViewController::willPushNewVC() {
  resetNavigationBarStyle();
  setControlsHidden(false);
}

void PhotoViewController::willPopViewController() { resetNavigationBarStyle(); }

bool PhotoViewController::addPopAnimation() {
  auto nav = navigationController();
  if (!nav) return false;
  auto fade = platform::BasicAnimation::animationWithKeyPath("opacity");
  fade->duration = kViewerPopFadeDuration;
  fade->fromValue = 0.0;
  fade->toValue = 1.0;
  nav->view()->layer().addAnimation(fade, "transition");
  return true;
}

void PhotoViewController::addPhotoLaunchAnimation(platform::Layer& layer) {
  auto fade = platform::BasicAnimation::animationWithKeyPath("opacity");
  fade->duration = kLaunchAnimationDuration;
  fade->fromValue = 0.0;
  fade->toValue = 1.0;
  fade->timingFunction = platform::TimingFunction::EaseOut;
  auto scale = platform::KeyframeAnimation::animationWithKeyPath("transform");
  scale->duration = kLaunchAnimationDuration;
  scale->values = {platform::AffineTransform::makeScale(0.98, 0.98), platform::AffineTransform::makeScale(1, 1),
                   platform::AffineTransform::identity()};
  scale->timingFunctions = {platform::TimingFunction::EaseInEaseOut};
  layer.addAnimation(fade, "photoLaunchFade");
  layer.addAnimation(scale, "photoLaunchScale");
}

void PhotoViewController::maximize() {
  if (!KTDevice::isPad() || isPresentedModally()) return;
  auto full = createWithImageDataStartingIndex(imageDataArray_, static_cast<int64_t>(currentPageIndex_));
  full->setupWithParameters({{"index", std::to_string(currentPageIndex_)}, {"albumId", std::to_string(albumID_)}});
  auto bar = KTNavigationBar::create();
  bar->setDrawingMode(2);
  bar->removeHeaderBar();
  bar->setup();
  auto nav = platform::NavigationController::create(full);
  nav->setNavigationBar(bar);
  nav->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
  addPhotoLaunchAnimation(nav->view()->layer());
  if (auto main = KTAppManager::sharedManager().navigationController()) main->presentViewControllerAnimatedCompletion(nav, false);
}

// ---- save, report, share

void PhotoViewController::showAlert(const std::string& title, const std::string& message) {
  platform::AlertView::create(title, message, {}, platform::localizedString("OKAY"))->show();
}

void PhotoViewController::savePhoto() {
  auto shown = currentImageDisplayed();
  auto image = shown ? shown->image() : nullptr;
  if (!image) {
    // Nothing to save until the photo has arrived.
    showAlert(platform::localizedString("ERROR"), platform::localizedString("ERROR_SAVING_IMAGE"));
    return;
  }
  std::weak_ptr<PhotoViewController> weak = self();
  platform::PhotoLibrary::writeImageToSavedPhotosAlbum(*image, [weak](bool saved) {
    auto s = weak.lock();
    if (!s) return;
    if (saved) s->showAlert(platform::localizedString("SUCCESS"), platform::localizedString("PHOTO_SAVED"));
    else s->showAlert(platform::localizedString("ERROR"), platform::localizedString("ERROR_SAVING_IMAGE"));
  });
}

void PhotoViewController::confirmReport() {
  flagPhotoAlert_ = platform::AlertView::create(platform::localizedString("CONFIRM"), platform::localizedString("PHOTO_REPORT"),
                                                std::static_pointer_cast<platform::AlertViewDelegate>(self()),
                                                platform::localizedString("CANCEL"),
                                                {platform::localizedString("CONFIRM_REPORT")});
  flagPhotoAlert_->show();
}

void PhotoViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  if (&alert != flagPhotoAlert_.get()) return;
  flagPhotoAlert_.reset();
  if (index == 1) reportPhoto();
}

void PhotoViewController::reportPhoto() {
  auto id = PhotoRecord::photoId(currentPhoto());
  if (!id) return;
  const std::string path = platform::stringWithFormat("guides/%s/photos/report/%lld/", viewerProductIdentifier().c_str(),
                                                      static_cast<long long>(*id));
  reportRequest_ = KTServiceRequest::serviceRequestWithGraphPath(path, platform::Value::object(), "POST", kReportTag,
                                                                requestDelegate_);
  KTService::sharedService()->queueRequestWithTag(reportRequest_, kReportTag);
}

std::string PhotoViewController::guideName() const {
  auto guide = viewerGuide();
  return guide ? guide->name.value_or("") : "";
}

void PhotoViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  std::weak_ptr<PhotoViewController> weak = self();
  shareMenuItem_ = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("SHARE_PHOTO"), std::nullopt, std::nullopt, platform::Image::imageNamed("share"), weak,
      [weak](KTObjectLink&) {
        if (auto s = weak.lock()) s->launchShareViewController();
      });
  shareMenuItem_->setClosesContextMenu(true);
  auto save = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("SAVE_PHOTO"), std::nullopt, std::nullopt, platform::Image::imageNamed("download"), weak,
      [weak](KTObjectLink&) {
        if (auto s = weak.lock()) s->savePhoto();
      });
  auto report = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("REPORT_PHOTO"), std::nullopt, std::nullopt, platform::Image::imageNamed("cancel"), weak,
      [weak](KTObjectLink&) {
        if (auto s = weak.lock()) s->confirmReport();
      });
  moduleMenuItems_ = {save, report};
  if (auto drawer = KTScreenShell::drawer())
    drawer->addShareMenuItemMenuTitleMenuItems(shareMenuItem_, platform::localizedString("Photos"), moduleMenuItems_);
}

void PhotoViewController::launchShareViewController() {
  shareSheet_ = PhotoShareSheet::push(self(), platform::localizedString("SHARE_PHOTO"),
                                      platform::stringWithObjectFormat("%@ Photo", {guideName()}));
}

void PhotoViewController::shareImage() {
  auto guide = viewerGuide();
  if (!guide) return;
  const std::string text = shareTextWithFormat("SHARE_SMS_MESSAGE_ALBUM");
  const std::string link = "kestroval://guide/" + std::to_string(guide->id) + "/ctxshare/?text=" +
                           platform::percentEncodeUnreserved(text);
  auto objectLink = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated(
      platform::localizedString("SHARE_PHOTO"), std::nullopt, std::nullopt, nullptr, link, true);
  objectLink->setClosesContextMenu(true);
  objectLink->launchUrl();
}

std::string PhotoViewController::shareTextWithFormat(const char* key, ShareMarkup markup) {
  return shareTextWithAddress(key, {guideName()}, getShareURLString(), markup);
}

std::optional<std::string> PhotoViewController::getTwitterShareText() { return shareTextWithFormat("SHARE_MESSAGE_PHOTO"); }
std::optional<std::string> PhotoViewController::getSMSShareText() { return shareTextWithFormat("SHARE_MESSAGE_PHOTO_SMS"); }
std::optional<std::string> PhotoViewController::getEmailShareText() { return shareTextWithFormat("SHARE_MESSAGE_PHOTO_EMAIL", ShareMarkup::HTML); }
std::optional<std::string> PhotoViewController::getEmailShareSubject() {
  return platform::stringWithObjectFormat(platform::localizedString("SHARE_MESSAGE_PHOTO_EMAIL_SUBJECT"), {guideName()});
}
std::optional<std::string> PhotoViewController::getGenericShareText() { return shareTextWithFormat("SHARE_MESSAGE_PHOTO"); }

std::optional<std::string> PhotoViewController::getShareURLString() {
  return guidePageShareAddress(viewerGuide().get(), "album/" + std::to_string(albumID_) + "/photo/" +
                                                        platform::stringValue(PhotoRecord::photoIdValue(currentPhoto())) + "/");
}

std::optional<std::string> PhotoViewController::getShareContentType() { return std::string("Photo"); }
std::optional<std::string> PhotoViewController::getShareContentId() {
  return platform::stringValue(PhotoRecord::photoIdValue(currentPhoto()));
}

std::shared_ptr<const platform::Image> PhotoViewController::getSharedImage() {
  auto shown = currentImageDisplayed();
  return shown ? shown->image() : nullptr;
}

}  // namespace kestroval
