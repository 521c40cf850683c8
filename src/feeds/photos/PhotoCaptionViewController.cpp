/*
 * Shows a picked picture full screen, takes an optional caption for it and posts both to the open
 * guide's photo upload address. Typing happens in a panel that slides up over the keyboard, and
 * the finished text becomes the title of the button at the bottom. One request at a time is kept
 * in uploadRequest_; its answers come back through the handlers of requestDelegate_, which end in
 * either uploadFinished or uploadFailed. Success hands the service's record to the delegate and
 * pops the screen, while failure puts the controls back so the person can try again.
 */
#include "feeds/photos/PhotoCaptionViewController.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsEvents.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "feeds/photos/ImageDataDelegate.h"
#include "feeds/photos/PhotoRecord.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ProgressView.h"
#include "platform/kit/Toolbar.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"

namespace kestroval {

namespace {

constexpr double kCaptionStatusBarHeight = 20;
constexpr double kCaptionMargin = 10;
constexpr double kCaptionAddWidth = 60;

}  // namespace

// Built in two steps because prepareRequestAnswers calls self(), which works only once a
// shared_ptr owns the screen. Doing the same in the constructor would throw std::bad_weak_ptr.
std::shared_ptr<PhotoCaptionViewController> PhotoCaptionViewController::createWithImageDelegateAlbumID(
    std::shared_ptr<const platform::Image> image, std::weak_ptr<ImageDataDelegate> delegate, int albumID) {
  auto screen = std::shared_ptr<PhotoCaptionViewController>(
      new PhotoCaptionViewController(std::move(image), std::move(delegate), albumID));
  screen->prepareRequestAnswers();
  return screen;
}

// The delegate is held weakly, so this screen does not keep the receiver of the photo alive. A
// null image is accepted here, but uploadClicked then does nothing.
PhotoCaptionViewController::PhotoCaptionViewController(std::shared_ptr<const platform::Image> image,
                                                       std::weak_ptr<ImageDataDelegate> delegate, int albumID)
    : image_(std::move(image)),
      albumID_(albumID),
      delegate_(std::move(delegate)),
      requestDelegate_(std::make_shared<KTQueuedRequestDelegate>()) {}

PhotoCaptionViewController::~PhotoCaptionViewController() {
  // Leaving during an upload stops it.
  if (uploadRequest_) uploadRequest_->cancel();
  // The request was queued under this tag, so the queue is told by tag as well, even when
  // uploadRequest_ is already empty. Handlers that run from here on find their weak pointer
  // expired and do nothing.
  KTService::sharedService()->cancelRequestWithTag(kUploadTag);
  if (captionInput_) captionInput_->setDelegate({});
}

// Needs a living shared_ptr owner, so it can be called neither from the constructor nor from the
// destructor.
std::shared_ptr<PhotoCaptionViewController> PhotoCaptionViewController::self() {
  return std::static_pointer_cast<PhotoCaptionViewController>(shared_from_this());
}

// The height is taken from constants, not measured from the keyboard on screen. A phone uses one
// value for both orientations; a tablet's depends on the status bar's orientation at the time of
// the call, which is why the panel is placed again after a rotation.
double PhotoCaptionViewController::keyboardHeight() {
  if (!KTDevice::isPad()) return kPhoneKeyboardHeight;
  return platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation()) ? kTabletLandscapeKeyboardHeight
                                                                                                : kTabletPortraitKeyboardHeight;
}

void PhotoCaptionViewController::loadView() {
  platform::ViewController::loadView();
  const platform::Rect b = view()->bounds();
  // The screen holds the buttons and the buttons hold these closures, so a strong pointer in them
  // would form a cycle and the destructor, which stops a running upload, would not run.
  std::weak_ptr<PhotoCaptionViewController> weak = self();
  view()->setBackgroundColor(platform::Color::blackColor());

  // Lower edge of the toolbar. The picture fills what is left between it and the caption button.
  const double top = kCaptionStatusBarHeight + kBarHeight;
  imageView_ = platform::ImageView::create(platform::Rect(0, top, b.size.width, b.size.height - top - kCaptionButtonHeight));
  imageView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  view()->addSubview(imageView_);

  toolbar_ = platform::Toolbar::create(platform::Rect(0, kCaptionStatusBarHeight, b.size.width, kBarHeight));
  toolbar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  toolbar_->setBarStyle(platform::BarStyle::Black);
  cancelButton_ = platform::BarButtonItem::createWithTitle(platform::localizedString("CANCEL"), platform::BarButtonItemStyle::Bordered,
                                                           [weak](platform::BarButtonItem&) {
                                                             if (auto s = weak.lock()) s->cancelClicked();
                                                           });
  uploadButton_ = platform::BarButtonItem::createWithTitle(platform::localizedString("PHOTO_UPLOAD"), platform::BarButtonItemStyle::Done,
                                                           [weak](platform::BarButtonItem&) {
                                                             if (auto s = weak.lock()) s->uploadClicked();
                                                           });
  // The flexible space takes up the spare width, pushing Cancel and Upload to opposite ends.
  toolbar_->setItems({cancelButton_, platform::BarButtonItem::createWithBarButtonSystemItem(platform::BarButtonSystemItem::FlexibleSpace),
                      uploadButton_});
  view()->addSubview(toolbar_);

  progressBar_ = platform::ProgressView::createWithProgressViewStyle(platform::ProgressViewStyle::Bar);
  // Added after the picture, so it is drawn over its top edge. In a view 320 wide it starts at 10
  // and is 300 wide.
  progressBar_->setFrame(platform::Rect(kCaptionMargin, top + kCaptionMargin, b.size.width - 2 * kCaptionMargin, 4));
  progressBar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(progressBar_);

  captionButton_ = platform::Button::create(platform::Rect(0, b.size.height - kCaptionButtonHeight, b.size.width, kCaptionButtonHeight));
  captionButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  captionButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  captionButton_->titleLabel()->setNumberOfLines(2);
  // Pressing darkens the button. Letting go outside only clears it again, while letting go inside
  // clears it and opens the caption panel.
  captionButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->captionDown(); },
                                                  platform::ControlEvents::TouchDown);
  captionButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->captionUp(); },
                                                  platform::ControlEvents::TouchUpOutside);
  captionButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->captionClicked(); },
                                                  platform::ControlEvents::TouchUpInside);
  view()->addSubview(captionButton_);

  // Starts transparent at the bottom edge. Only its width follows the view, so a change of height
  // leaves its y stale until animateTextInput works it out again.
  textInputView_ = platform::View::create(platform::Rect(0, b.size.height - kPanelHeight, b.size.width, kPanelHeight));
  textInputView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  textInputView_->setBackgroundColor(platform::Color::colorWithWhite(0.93, 1));
  textInputView_->setAlpha(0);
  // With a view 320 wide the field runs from 5 to 250 (320 - 60 - 15 = 245 wide) and the add
  // button from 255 to 315, which leaves a gap of 5 between them and at both edges.
  captionInput_ = platform::TextField::create(
      platform::Rect(kCaptionMargin / 2, 7, b.size.width - kCaptionAddWidth - 1.5 * kCaptionMargin, kPanelHeight - 14));
  captionInput_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  captionInput_->setBorderStyle(platform::TextBorderStyle::RoundedRect);
  captionInput_->setReturnKeyType(platform::ReturnKeyType::Done);
  captionInput_->setDelegate(self());
  textInputView_->addSubview(captionInput_);
  addButton_ = platform::Button::create(
      platform::Rect(b.size.width - kCaptionAddWidth - kCaptionMargin / 2, 7, kCaptionAddWidth, kPanelHeight - 14));
  addButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  addButton_->setTitleColorForState(platform::Color::fromRGB255(0, 122, 255), platform::ControlState::Normal);
  // Takes the caption as typed, as Return does.
  addButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->captionInput_->resignFirstResponder(); },
                                              platform::ControlEvents::TouchUpInside);
  textInputView_->addSubview(addButton_);
  view()->addSubview(textInputView_);
}

void PhotoCaptionViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  addButton_->setTitleForState(platform::localizedString("ADD"), platform::ControlState::Normal);
  captionButton_->setTitleForState(platform::localizedString("PHOTO_CAPTION_HINT"), platform::ControlState::Normal);
  imageView_->setImage(image_);
  progressBar_->setHidden(true);
}

void PhotoCaptionViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // Hidden on each appearance and given back in viewWillDisappear. The two calls must stay paired,
  // or the next screen is left without its navigation bar.
  bar_.hide(navigationController(), animated);
  configureContextMenu();
}

void PhotoCaptionViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  bar_.giveBack(animated);
}

unsigned PhotoCaptionViewController::supportedInterfaceOrientations() const { return platform::InterfaceOrientationMask::All; }

// keyboardShown_ is passed back unchanged, so the panel stays open or closed and only its position
// is recomputed from the new bounds.
void PhotoCaptionViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  platform::ViewController::didRotateFromInterfaceOrientation(fromOrientation);
  animateTextInput(keyboardShown_);
}

void PhotoCaptionViewController::configureContextMenu() {
  if (auto drawer = KTScreenShell::drawer()) drawer->clearMenu();
}

// ---- the caption

void PhotoCaptionViewController::captionDown() { captionButton_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.4)); }

void PhotoCaptionViewController::captionUp() { captionButton_->setBackgroundColor(platform::Color::clearColor()); }

void PhotoCaptionViewController::captionClicked() {
  captionButton_->setBackgroundColor(platform::Color::clearColor());
  captionInput_->becomeFirstResponder();
  animateTextInput(true);
}

// The state is recorded even when there is no panel yet. The panel's y is the view's height less
// the panel's, less the keyboard's when up: in a view 480 high, a panel of 44 and a keyboard of
// 216 give 220 when up and 436 when down.
void PhotoCaptionViewController::animateTextInput(bool up) {
  keyboardShown_ = up;
  if (!textInputView_) return;
  const platform::Rect b = view()->bounds();
  platform::Rect frame = textInputView_->frame();
  frame.origin.y = b.size.height - frame.size.height - (up ? keyboardHeight() : 0);
  std::weak_ptr<platform::View> panel = textInputView_;
  platform::View::animateWithDuration(kPanelDuration, [panel, frame, up] {
    auto v = panel.lock();
    if (!v) return;
    v->setFrame(frame);
    v->setAlpha(up ? 1 : 0);
  });
}

// An empty caption brings the hint back, so the button is not left blank once the text is deleted.
void PhotoCaptionViewController::showCaption() {
  const std::string& caption = captionInput_->text();
  captionButton_->setTitleForState(caption.empty() ? platform::localizedString("PHOTO_CAPTION_HINT") : caption,
                                   platform::ControlState::Normal);
}

// Return and the add button both just give up the focus, so lowering the panel and copying the
// text to the button are done here for both.
void PhotoCaptionViewController::textFieldDidEndEditing(platform::TextField& field) {
  field.resignFirstResponder();
  animateTextInput(false);
  showCaption();
}

bool PhotoCaptionViewController::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  return false;
}

// ---- the upload

void PhotoCaptionViewController::prepareRequestAnswers() {
  // The screen owns requestDelegate_, which owns these handlers, so they too hold the screen
  // weakly.
  std::weak_ptr<PhotoCaptionViewController> weak = self();
  requestDelegate_->requestDidSendBodyDataTotalBytesWrittenTotalBytesExpectedToWrite =
      [weak](KTServiceRequest&, int32_t, int32_t written, int32_t expected) {
        auto s = weak.lock();
        // 250 of 1000 bytes gives 0.25; the casts keep integer division from turning that into 0.
        // An expected size of zero or less is skipped, as it gives no usable fraction.
        if (s && s->progressBar_ && expected > 0) s->progressBar_->setProgressAnimated(double(written) / double(expected), true);
      };
  requestDelegate_->requestDidCompleteWithResponse = [weak](KTServiceRequest& request, const std::string& text) {
    // Comparing addresses as well as the tag drops a late answer from an earlier attempt, since
    // each attempt carries the same tag.
    if (auto s = weak.lock(); s && request.tag() == kUploadTag && &request == s->uploadRequest_.get()) s->uploadFinished(request, text);
  };
  requestDelegate_->requestDidTemporarilyFailWithError = [weak](KTServiceRequest& request, const platform::Error& error) {
    auto s = weak.lock();
    if (!s || request.tag() != kUploadTag || &request != s->uploadRequest_.get()) return false;
    KT_LOG("photo upload failed: " + error.localizedDescription);
    // Not retried behind the person's back: they may upload again.
    request.cancel();
    // Called after cancel() because it lets go of uploadRequest_, the screen's own hold on the
    // request.
    s->uploadFailed();
    return false;
  };
  requestDelegate_->requestDidPermanentlyFailWithError = [weak](KTServiceRequest& request, const platform::Error& error) {
    auto s = weak.lock();
    if (!s || request.tag() != kUploadTag || &request != s->uploadRequest_.get()) return;
    KT_LOG("photo upload failed for good: " + error.localizedDescription);
    s->uploadFailed();
  };
}

void PhotoCaptionViewController::uploadClicked() {
  // A request still under way makes a second tap do nothing. uploadFailed clears it, which is what
  // permits another attempt.
  if (uploadRequest_ || !image_) return;
  uploadButton_->setEnabled(false);
  progressBar_->setProgress(0);
  progressBar_->setProgressTintColor(platform::Color::whiteColor());
  progressBar_->setHidden(false);
  // Hidden while sending, because the caption is copied into the request below and a later edit
  // would not reach the service.
  captionButton_->setHidden(true);

  platform::Value params = {{"file", KTServiceRequest::imageParameter(*image_)}, {"album", std::to_string(albumID_)}};
  // The caption field is left out altogether when nothing was typed, not sent empty.
  if (!captionInput_->text().empty()) params["caption"] = captionInput_->text();
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // A guide whose identifier is "abc" gives "guides/abc/photos/upload/".
  const std::string path = "guides/" + (guide ? guide->productIdentifier.value_or("") : "") + "/photos/upload/";
  // Stored before it is queued, because the handlers accept only the request that uploadRequest_
  // points to.
  uploadRequest_ = KTServiceRequest::serviceRequestWithGraphPath(path, params, "POST", kUploadTag, requestDelegate_);
  KTService::sharedService()->queueRequestWithTag(uploadRequest_, kUploadTag);
}

void PhotoCaptionViewController::uploadFinished(KTServiceRequest& request, const std::string& text) {
  const bool success = request.statusCode() >= 200 && request.statusCode() < 300;
  // A good status is not enough: a 200 whose text yields no photo record is handled as a failure,
  // just like a 500.
  auto photo = success ? PhotoRecord::uploadedPhotoFromReply(text) : std::nullopt;
  if (!photo) {
    KT_LOG("photo upload answered " + std::to_string(request.statusCode()) + " without a photo");
    uploadFailed();
    return;
  }
  // Dropped before close(), so the destructor does not cancel a request that has already finished.
  // The request parameter is not used after this point.
  uploadRequest_.reset();
  AnalyticsEvents::logPhotoUpload(PhotoRecord::photoIdValue(*photo));
  // The album gets the photo before this screen is popped. If the receiver is already gone, the
  // hand-over is skipped and the screen still closes.
  if (auto delegate = delegate_.lock()) delegate->addImageData(*photo);
  close();
}

// Undoes what uploadClicked did to the controls. The picture and the typed caption are left alone,
// so another tap on Upload sends them again.
void PhotoCaptionViewController::uploadFailed() {
  uploadRequest_.reset();
  uploadButton_->setEnabled(true);
  progressBar_->setHidden(true);
  captionButton_->setHidden(false);
  platform::AlertView::create(platform::localizedString("WHOOPS"), platform::localizedString("PHOTO_UPLOAD_ERROR"), {},
                              platform::localizedString("OKAY"))
      ->show();
}

// Does not stop a running upload itself; that happens in the destructor, once the popped screen is
// released.
void PhotoCaptionViewController::cancelClicked() { close(); }

void PhotoCaptionViewController::close() {
  auto nav = navigationController();
  if (!nav) return;
  nav->popViewControllerAnimated(true);
}

}  // namespace kestroval
