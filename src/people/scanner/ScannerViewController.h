#pragma once
// The full-screen QR scanner: the camera picture under a dark tint with a clear viewfinder, a torch
// button, a cancel button and an instruction. The first code read beeps, stops the camera and becomes
// its action: an application link opens through the router, anything else is performed, confirmed or not
// by the behaviour setting. A link from outside the guide's own menu can add prompts, never remove them.
// A code that leads nowhere (plain text, a Wi-Fi network, an address handed on without a prompt, a message
// the device cannot send) is shown whole under the viewfinder, with a way to copy it, and scanning goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/screens/KTReturnsOnCancel.h"
#include "app/screens/ModularViewController.h"
#include "people/scanner/ResultActionDelegate.h"
#include "platform/media/CaptureDelegate.h"
#include "platform/media/ParsedBarcode.h"

namespace platform {
class Button;
class Capture;
class Label;
struct ParsedBarcode;
}  // namespace platform

namespace kestroval {

class ResultAction;
class ScannedTextView;
class ScannerTintView;

class ScannerViewController : public ModularViewController,
                              public platform::CaptureDelegate,
                              public ResultActionDelegate,
                              public KTReturnsOnCancel {
 public:
  static constexpr double kPhoneViewfinderSize = 300;
  static constexpr double kTabletViewfinderSize = 400;
  enum Behavior { kPrompt = 0, kNoPromptInternal = 1, kNoPrompt = 2 };

  static std::shared_ptr<ScannerViewController> create();
  // The capture the screens use; tests give one over a picture folder.
  static void setCaptureFactory(std::function<std::shared_ptr<platform::Capture>()> factory);

  void setupWithParameters(const KTParameters& parameters) override;
  bool isModal() const override { return true; }
  platform::ModalTransitionStyle modalTransitionStyle() const override {
    return platform::ModalTransitionStyle::CrossDissolve;
  }

  std::shared_ptr<platform::Capture> capture();
  int behavior() const { return behavior_; }
  uint32_t soundEffect() const { return soundEffect_; }
  bool isCapturing() const { return isCapturing_; }
  std::shared_ptr<ResultAction> action() const { return action_; }
  std::shared_ptr<platform::View> viewFinder() const { return viewFinder_; }
  std::shared_ptr<ScannerTintView> tintView() const { return tintView_; }
  std::shared_ptr<platform::View> loadingView() const { return loadingView_; }
  std::shared_ptr<platform::Button> torchButton() const { return torchButton_; }
  std::shared_ptr<platform::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<platform::Label> scannerInstructionLabel() const { return scannerInstructionLabel_; }
  std::shared_ptr<ScannedTextView> scannedTextView() const { return scannedTextView_; }

  void torchButtonPressed();
  // Closes the scanner; the screen that stepped aside for it, if any, comes back.
  void cancelButtonPressed();
  void setReturnOnCancel(std::function<void()> back) override { returnOnCancel_ = std::move(back); }
  void captureResult(platform::Capture& capture, const platform::CaptureResult& result) override;
  // The camera went away: scanning ends and the instruction says why.
  void captureLostCamera(platform::Capture& capture, const std::string& reason) override;
  void validResultCaptured(const platform::ParsedBarcode& result);
  void actionDidComplete(ResultAction& action) override;
  void actionDidEndWithoutCompletion(ResultAction& action) override;
  // After a code that led nowhere: says what was read and scans on.
  void resumeScanning();
  std::shared_ptr<platform::ViewController> parentOrPresentingViewController() const;

  void stopCapture();
  void layoutViews();
  void rotateLayer();
  void setupCapture();
  void localize();
  // The centred column the square, the panel of what was read and the buttons share.
  platform::Rect columnFrame();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  ~ScannerViewController() override;

 protected:
  ScannerViewController() = default;

 private:
  void placeButtons();
  void placeScannedText();
  uint32_t soundEffect_ = 0;
  int behavior_ = kNoPromptInternal;
  std::shared_ptr<platform::Capture> capture_;
  std::shared_ptr<ResultAction> action_;
  bool isCapturing_ = false;
  std::optional<platform::ParsedBarcode> lastRead_;
  std::shared_ptr<platform::View> viewFinder_;
  std::shared_ptr<ScannerTintView> tintView_;
  std::shared_ptr<platform::View> loadingView_;
  std::shared_ptr<platform::Button> torchButton_;
  std::shared_ptr<platform::Button> lightButton_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> scannerInstructionLabel_;
  std::shared_ptr<ScannedTextView> scannedTextView_;
  std::function<void()> returnOnCancel_;
};

}  // namespace kestroval
