/*
 * Runs the scanner screen from camera to action. Each appearance starts the capture; captureResult
 * takes a code, shuts the isCapturing_ gate and dims the screen, and a moment later
 * validResultCaptured performs the matching action. The action answers through the delegate
 * methods: completion dismisses the screen, an end without completion leads to resumeScanning,
 * which shows what was read and opens the gate again. lastRead_ lives across these rounds, so the
 * same code is not taken twice in a row. Delayed blocks hold the controller weakly, so one that is
 * gone does nothing.
 */
#include "people/scanner/ScannerViewController.h"

#include <algorithm>
#include <cmath>

#include "app/AnalyticsLogger.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "people/scanner/OpenUrlAction.h"
#include "people/scanner/ScannedCodeActions.h"
#include "people/scanner/ScannedTextView.h"
#include "people/scanner/ScannerTintView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include <nlohmann/json.hpp>
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/media/BarcodeContentParser.h"
#include "platform/media/Capture.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/SystemSound.h"

namespace kestroval {

namespace {

constexpr double kScannerFadeDuration = 0.25;
// Longer than the fade, so the screen is dimmed and the capture told to stop before the action
// begins.
constexpr double kScannerActDelay = 1.0;
constexpr double kScannerButtonHeight = 44;
constexpr double kScannerMargin = 20;
constexpr double kScannerGap = 8;
// A name's position is used as the behaviour's number, so the order has to match the constants,
// running from most to least asking; the limit in setupWithParameters relies on it.
const std::vector<std::string> kBehaviorNames = {"prompt", "nopromptinternal", "noprompt"};

std::function<std::shared_ptr<platform::Capture>()>& captureFactory() {
  // One factory for every scanner, empty until set; capture() then falls back to the platform's
  // own.
  static std::function<std::shared_ptr<platform::Capture>()> factory;
  return factory;
}

std::shared_ptr<platform::Button> scannerButton(const std::string& title) {
  auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->setTitleForState(title, platform::ControlState::Normal);
  button->setTitleColorForState(platform::Color::colorWithWhite(1, 1), platform::ControlState::Normal);
  button->setBackgroundColor(platform::Color::colorWithWhite(0, 0.55));
  button->layer().setCornerRadius(6);
  return button;
}

}  // namespace

std::shared_ptr<ScannerViewController> ScannerViewController::create() {
  return std::shared_ptr<ScannerViewController>(new ScannerViewController());
}

void ScannerViewController::setCaptureFactory(std::function<std::shared_ptr<platform::Capture>()> factory) {
  // Affects only controllers that have not made their capture yet.
  captureFactory() = std::move(factory);
}

ScannerViewController::~ScannerViewController() {
  if (capture_) {
    // The delegate is cleared first so that the capture stops reporting to a controller being
    // destroyed. capture_ is read directly because capture() would create one here.
    capture_->setDelegate({});
    capture_->stopInBackground();
  }
  if (soundEffect_) platform::SystemSound::disposeSystemSoundID(soundEffect_);
}

void ScannerViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  std::optional<std::filesystem::path> soundPath = platform::Bundle::mainBundle().pathForResourceOfType("scan", "aiff");
  if (auto file = parameters.find("soundFile"); file != parameters.end()) {
    // The guide's own file, through the safe join: a name that leads outside the guide's folder gives no sound.
    soundPath.reset();
    // With no guide open a named file gives silence too; the built-in sound is used only when no
    // file is named.
    if (auto open = GuideDataManager::sharedGuideDataManager().currentGuide())
      if (auto path = open->pathForResource(file->second)) soundPath = *path;
  }
  // Also stands when the parameter holds an unknown name.
  int requested = kNoPromptInternal;
  if (auto given = parameters.find("behavior"); given != parameters.end()) {
    auto position = std::find(kBehaviorNames.begin(), kBehaviorNames.end(), given->second);
    if (position != kBehaviorNames.end()) requested = static_cast<int>(position - kBehaviorNames.begin());
  }
  // Only the guide's own menu may switch confirmations off; any other link may only ask for more.
  auto fromMenu = parameters.find(KTURLManager::kOpenedFromGuideMenuParameter);
  bool openedFromGuideMenu = fromMenu != parameters.end() && fromMenu->second == "true";
  // Taking the smaller number can only add confirmations: "noprompt" from an ordinary link is
  // lowered to kNoPromptInternal, while "prompt" stays as it is.
  behavior_ = openedFromGuideMenu ? requested : std::min(requested, static_cast<int>(kNoPromptInternal));
  // Setup may run again on the same controller, so the earlier sound is released before its ID is
  // overwritten. An ID of 0 means no sound.
  if (soundEffect_) platform::SystemSound::disposeSystemSoundID(soundEffect_);
  soundEffect_ = soundPath ? platform::SystemSound::createSystemSoundID(*soundPath) : 0;
}

std::shared_ptr<platform::Capture> ScannerViewController::capture() {
  // Made on first use and kept. Methods that must not create a capture test capture_ instead.
  if (!capture_) capture_ = captureFactory() ? captureFactory()() : platform::Capture::create();
  return capture_;
}

void ScannerViewController::loadView() {
  auto bounds = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create(platform::Rect(0, 0, bounds.size.width, bounds.size.height));
  root->setBackgroundColor(platform::Color::blackColor());
  // Has to precede placeButtons, which measures through view().
  setView(root);
  double width = bounds.size.width, height = bounds.size.height;
  tintView_ = ScannerTintView::create(root->bounds());
  root->addSubview(tintView_);
  viewFinder_ = platform::View::create(platform::Rect(0, 0, kPhoneViewfinderSize, kPhoneViewfinderSize));
  viewFinder_->layer().setBorderWidth(2);
  viewFinder_->layer().setBorderColor(platform::Color::colorWithWhite(1, 0.9));
  root->addSubview(viewFinder_);
  scannerInstructionLabel_ = platform::Label::create(platform::Rect(kScannerMargin, 60, width - 2 * kScannerMargin, 44));
  scannerInstructionLabel_->setTextColor(platform::Color::colorWithWhite(1, 1));
  scannerInstructionLabel_->setFont(platform::Font::boldSystemFontOfSize(17));
  scannerInstructionLabel_->setTextAlignment(platform::TextAlignment::Center);
  scannerInstructionLabel_->setNumberOfLines(2);
  root->addSubview(scannerInstructionLabel_);
  scannedTextView_ = ScannedTextView::create(platform::Rect(0, 0, std::min(width - 2 * kScannerMargin, kPhoneViewfinderSize),
                                                            kScannerButtonHeight));
  scannedTextView_->setHidden(true);
  root->addSubview(scannedTextView_);
  cancelButton_ = scannerButton("");
  lightButton_ = scannerButton("");
  // Two references to one button: torchButton_ is reset when the camera has no torch, while
  // lightButton_ stays so that localize can still set its title.
  torchButton_ = lightButton_;
  root->addSubview(cancelButton_);
  root->addSubview(torchButton_);
  // Needs the viewfinder's frame and both buttons in the view, since the torch button's superview
  // decides how the width is shared.
  placeButtons();
  // The controller owns the buttons through its view, so strong captures in their handlers would
  // form a cycle.
  std::weak_ptr<ScannerViewController> weakSelf = std::static_pointer_cast<ScannerViewController>(shared_from_this());
  cancelButton_->addTargetActionForControlEvents(
      [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock()) self->cancelButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  torchButton_->addTargetActionForControlEvents(
      [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock()) self->torchButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  loadingView_ = platform::View::create(root->bounds());
  loadingView_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.6));
  auto spinner = platform::ActivityIndicatorView::create(platform::Rect(width / 2 - 20, height / 2 - 20, 40, 40));
  spinner->startAnimating();
  loadingView_->addSubview(spinner);
  loadingView_->setHidden(true);
  // Transparent as well as hidden, so the first fade starts from nothing.
  loadingView_->setAlpha(0);
  // Under the buttons: Cancel is always there to leave the scanner, whatever a code started.
  root->insertSubviewBelowSubview(loadingView_, cancelButton_);
}

void ScannerViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  localize();
  auto camera = capture();
  // Prefers the back camera, and sets it only when one exists and is not already in use.
  if (camera->hasBack() && camera->camera() != camera->back()) camera->setCamera(camera->back());
}

void ScannerViewController::localize() {
  lightButton_->setTitleForState(platform::localizedString("LIGHT"), platform::ControlState::Normal);
  cancelButton_->setTitleForState(platform::localizedString("CANCEL"), platform::ControlState::Normal);
  scannerInstructionLabel_->setText(platform::localizedString("SCAN_PROMPT"));
}

void ScannerViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  bool tablet = platform::Application::sharedApplication().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad;
  double side = tablet ? kTabletViewfinderSize : kPhoneViewfinderSize;
  auto frame = viewFinder_->frame();
  viewFinder_->setFrame(platform::Rect(frame.origin.x, frame.origin.y, side, side));
  tintView_->setViewfinderSize(side);
  // The square's size is set before this, and the layout comes before setupCapture, which takes
  // the crop from the square's final frame.
  layoutViews();
  rotateLayer();
  setupCapture();
}

void ScannerViewController::viewWillDisappear(bool animated) {
  stopCapture();
  ModularViewController::viewWillDisappear(animated);
}

void ScannerViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                     double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  // The capture is made in viewDidLoad, so a rotation before that returns without touching views
  // not yet built.
  if (!capture_) return;
  layoutViews();
  rotateLayer();
}

void ScannerViewController::layoutViews() {
  tintView_->setFrame(view()->bounds());
  // The square is centred first: the buttons take their column from it, and the panel is then
  // placed between the two.
  viewFinder_->setCenter(tintView_->center());
  tintView_->setNeedsDisplay();
  placeButtons();
  placeScannedText();
}

platform::Rect ScannerViewController::columnFrame() {
  // The square, the panel of what was read and the buttons stand in one column, centred on the screen.
  const auto bounds = view()->bounds();
  // A square of 260 on a screen 320 wide gives a column of 260 starting at 30; on a screen of 280
  // the margins narrow it to 240.
  const double width = std::min(viewFinder_->frame().size.width, bounds.size.width - 2 * kScannerMargin);
  return platform::Rect(std::round(bounds.midX() - width / 2), 0, width, bounds.size.height);
}

void ScannerViewController::placeButtons() {
  const auto column = columnFrame();
  const double top = view()->bounds().size.height - kScannerMargin - kScannerButtonHeight;
  // Cancel and the light share the column's width; without a torch Cancel takes it alone.
  const bool light = torchButton_ && torchButton_->superview();
  // A column of 260 gives two buttons of 120 with 20 between them, or one of 260.
  const double width = light ? (column.size.width - kScannerMargin) / 2 : column.size.width;
  cancelButton_->setFrame(platform::Rect(column.minX(), top, width, kScannerButtonHeight));
  if (light) torchButton_->setFrame(platform::Rect(column.maxX() - width, top, width, kScannerButtonHeight));
}

void ScannerViewController::placeScannedText() {
  const auto column = columnFrame();
  // The height passed in is ignored by the panel's sizeThatFits, so 0 will do.
  const double height = scannedTextView_->sizeThatFits({column.size.width, 0}).height;
  // Under the square when it fits there; a longer one rises over the square's lower edge, never onto
  // the buttons.
  const double below = viewFinder_->frame().maxY() + kScannerGap;
  const double limit = cancelButton_->frame().minY() - kScannerGap;
  // On a screen 568 high with a square of 260, the space under the square starts at 422 and ends
  // at 496. A panel of 70 ends at 492 and stays at 422; one of 112 would reach 534, so it moves up
  // to 384. The top margin is the highest it goes.
  const double y = below + height <= limit ? below : std::max(kScannerMargin, limit - height);
  scannedTextView_->setFrame(platform::Rect(column.minX(), y, column.size.width, height));
}

void ScannerViewController::rotateLayer() {
  if (!capture_) return;
  auto preview = capture_->layer();
  double angle = 0;
  switch (static_cast<int>(platform::Application::sharedApplication().statusBarOrientation())) {
    case 2: angle = M_PI; break;
    case 3: angle = 3 * M_PI / 2; break;
    case 4: angle = M_PI / 2; break;
    default: break;
  }
  preview->setTransform(platform::AffineTransform::makeRotation(angle));
  auto bounds = view()->bounds();
  // True for the two sideways angles: half a turn leaves no remainder. The preview then takes the
  // view's sides swapped, so for a view of 320 by 568 it is 568 by 320 and covers the screen once
  // turned.
  bool quarter = std::fmod(angle, M_PI) != 0;
  preview->setBounds(quarter ? platform::Rect(0, 0, bounds.size.height, bounds.size.width)
                             : platform::Rect(0, 0, bounds.size.width, bounds.size.height));
  // Bounds and centre are used because the frame of a rotated view is only the box around it.
  preview->setCenter(platform::Point{bounds.midX(), bounds.midY()});
}

void ScannerViewController::setupCapture() {
  auto camera = capture();
  auto crop = viewFinder_->frame();
  if (platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation())) {
    // In landscape the crop's origin swaps its axes: a square at 154, 30 is passed as 30, 154.
    // Width and height can stay, both being the same side.
    crop = platform::Rect(std::floor(crop.origin.y), crop.origin.x, crop.size.width, crop.size.height);
  }
  camera->setDelegate(std::static_pointer_cast<ScannerViewController>(shared_from_this()));
  auto preview = camera->layer();
  preview->setFrame(view()->bounds());
  // At the bottom of the view, so the tint, the square and the buttons stay above the picture.
  view()->insertSubviewAtIndex(preview, 0);
  camera->setCropRect(crop);
  // Opened before the camera starts, or its first codes would be dropped by captureResult.
  isCapturing_ = true;
  // Resetting the button makes this happen once; Cancel then takes the whole column, and the panel
  // is placed again after it.
  if (!camera->hasTorch() && torchButton_) {
    torchButton_->removeFromSuperview();
    torchButton_.reset();
    placeButtons();
    placeScannedText();
  }
  camera->startInBackground();
  // Replaces the upright frame given to the preview above with the geometry for the current
  // orientation.
  rotateLayer();
}

void ScannerViewController::torchButtonPressed() {
  if (capture_) capture_->setTorch(!capture_->torch());
}

void ScannerViewController::cancelButtonPressed() {
  auto history = AnalyticsLogger::analyticsMetaDataObjectForKey("guide_search_history_key");
  AnalyticsLogger::logEventWithUserInfo(
      "GuideDownloadViewCancel", platform::Value{{"context", "scan"}, {"search_history", history.value_or(nullptr)}});
  // Moved out and cleared before dismissing, so a second press cannot hand the same callback on
  // again.
  auto back = std::move(returnOnCancel_);
  returnOnCancel_ = nullptr;
  if (auto presenter = parentOrPresentingViewController()) presenter->dismissViewControllerAnimatedCompletion(true, back);
}

void ScannerViewController::captureLostCamera(platform::Capture&, const std::string& reason) {
  isCapturing_ = false;
  // The camera may be lost before the view has been built.
  if (scannerInstructionLabel_) scannerInstructionLabel_->setText(reason);
}

void ScannerViewController::captureResult(platform::Capture&, const platform::CaptureResult& result) {
  if (!isCapturing_) return;
  // The code that just led nowhere is still in front of the camera: only another one counts.
  if (lastRead_ && result.text == lastRead_->text) return;
  auto parsed = platform::BarcodeContentParser::parseResult(result.text);
  // Content the parser rejects leaves the gate open, and the camera simply goes on.
  if (!parsed) return;
  // Kept whole, both to recognise the same code again and for resumeScanning to show.
  lastRead_ = parsed;
  if (soundEffect_) platform::SystemSound::playSystemSound(soundEffect_);
  isCapturing_ = false;  // later codes are ignored
  std::weak_ptr<ScannerViewController> weakSelf = std::static_pointer_cast<ScannerViewController>(shared_from_this());
  if (loadingView_) {
    loadingView_->setHidden(false);
    platform::View::animateWithDuration(
        kScannerFadeDuration, [weakSelf] { if (auto self = weakSelf.lock()) self->loadingView_->setAlpha(1); },
        [weakSelf](bool) {
          // The preview leaves only when the fade ends, so the picture does not vanish while the
          // screen is still dimming.
          if (auto self = weakSelf.lock()) self->stopCapture();
        });
  } else {
    stopCapture();
  }
  // The block carries its own copy of the result, so it does not depend on lastRead_ when it runs.
  platform::dispatchMainAfter(kScannerActDelay, [weakSelf, parsed = *parsed] {
    if (auto self = weakSelf.lock()) self->validResultCaptured(parsed);
  });
}

void ScannerViewController::validResultCaptured(const platform::ParsedBarcode& result) {
  auto actions = ScannedCodeActions::actionsForResult(result);
  // Text and Wi-Fi codes give no action and take this way, which shows them in the panel.
  if (actions.size() != 1) {
    if (!actions.empty()) KT_LOG("Scanner: a code with several actions is not acted on");
    resumeScanning();
    return;
  }
  action_ = actions.front();
  // A callback may lead to action_ being replaced while the action is still running; this
  // reference holds it until the method returns.
  auto keep = action_;
  if (auto open = std::dynamic_pointer_cast<OpenUrlAction>(action_)) {
    auto url = KTURL::URLWithString(open->URL());
    // The application's own links skip the action and its alert under both quieter behaviours, and
    // completion is reported here in its place. Under kNoPromptInternal an outside address still
    // falls through and is asked about.
    if (url && KTURLManager::isKestrovalURL(*url) && (behavior_ == kNoPromptInternal || behavior_ == kNoPrompt)) {
      KTURLManager::sharedManager().launchUrl(url);
      actionDidComplete(*action_);
      return;
    }
  }
  // The controller passes itself, and keepController finds the delegate in it. Only kNoPrompt
  // turns the question off.
  action_->performActionWithControllerShouldConfirm(shared_from_this(), behavior_ != kNoPrompt);
}

void ScannerViewController::actionDidEndWithoutCompletion(ResultAction& action) {
  // A late report from an earlier action must not restart the camera under the current one.
  if (action_.get() != &action) return;
  resumeScanning();
}

void ScannerViewController::resumeScanning() {
  if (!isViewLoaded()) return;
  // What was read is shown under the viewfinder, and the camera looks for the next code.
  scannerInstructionLabel_->setText(platform::localizedString("SCAN_PROMPT"));
  if (lastRead_) {
    scannedTextView_->showResult(*lastRead_);
    // The panel's height depends on the result just set, so it is placed again.
    placeScannedText();
  }
  loadingView_->setAlpha(0);
  loadingView_->setHidden(true);
  // Off screen the camera stays off; viewWillAppear starts it when the screen returns.
  if (!view()->window()) return;
  setupCapture();
}

void ScannerViewController::actionDidComplete(ResultAction&) {
  if (auto presenter = parentOrPresentingViewController()) presenter->dismissViewControllerAnimatedCompletion(false);
}

std::shared_ptr<platform::ViewController> ScannerViewController::parentOrPresentingViewController() const {
  // A controller placed inside a container is dismissed through that container; the presenter is
  // asked only when there is none.
  if (auto parent = parentViewController()) return parent;
  if (auto presenting = presentingViewController()) return presenting;
  KT_LOG("Scanner: neither a parent nor a presenting controller to dismiss from");
  return nullptr;
}

void ScannerViewController::stopCapture() {
  // Cleared first so that codes still on their way from the camera are ignored. The end of the
  // fade and viewWillDisappear may both come here for one scan.
  isCapturing_ = false;
  if (!capture_) return;
  // The camera stops on the camera thread so that the interface never waits for it; the preview, a view,
  // leaves its superview here on the main thread, and ends there with the capture.
  if (auto preview = capture_->layer()) preview->removeFromSuperview();
  capture_->stopInBackground();
}

}  // namespace kestroval
