#include "ui/KTToastView.h"

#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "ui/KTAppShell.h"

namespace kestroval {

KTToastView::KTToastView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<KTToastView> KTToastView::createWithFrame(const platform::Rect& frame) {
  auto view = View::make<KTToastView>(frame);
  view->build();
  return view;
}

void KTToastView::build() {
  auto size = bounds().size;
  updateTheme();
  roundTopCorners();
  setupToastMessageWithFrame(platform::Rect(5, 4, size.width - 10, size.height - 8));
  auto line = platform::View::create(platform::Rect(0, 0, size.width, 1));
  line->setBackgroundColor(platform::Color(0, 0, 0, 0.2));
  addSubview(line);
  adjustFrameForOrientation();
}

void KTToastView::updateTheme() { setBackgroundColor(platform::Color::fromRGB255(50, 59, 65, 0.9)); }

// The strip is clipped to its rectangle; its top corners keep a radius of 0.
void KTToastView::roundTopCorners() { setClipsToBounds(true); }

std::shared_ptr<platform::Label> KTToastView::setupToastMessageWithFrame(const platform::Rect& frame) {
  toastMessage_ = platform::Label::create(frame);
  toastMessage_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  toastMessage_->setTextColor(platform::Color::whiteColor());
  toastMessage_->setBackgroundColor(platform::Color::clearColor());
  toastMessage_->setTextAlignment(platform::TextAlignment::Center);
  toastMessage_->setNumberOfLines(0);
  toastMessage_->setAdjustsFontSizeToFitWidth(true);
  toastMessage_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                     platform::Autoresizing::FlexibleRightMargin);
  toastMessage_->setAccessibilityLabel("Update status");
  addSubview(toastMessage_);
  return toastMessage_;
}

platform::Point KTToastView::centerPointCoordinatesForHidden(bool hidden) const {
  // Screen bounds follow the interface here, so the rules of the later systems are the only ones needed.
  auto screen = platform::Screen::mainScreen().bounds().size;
  double t = height();
  platform::Point point{screen.width / 2, hidden ? screen.height + t / 2 : screen.height - t / 2};
  std::shared_ptr<platform::View> reference;
  if (platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad) {
    if (auto& nav = KTAppShell::shared().navigationController) {
      if (auto controller = nav()) {
        auto presented = controller->presentedViewController();
        reference = presented ? presented->view() : controller->view();
      }
    }
  }
  if (!reference || !reference->window()) return point;
  return reference->convertPointToView(point, nullptr);
}

void KTToastView::adjustFrameForOrientation() { setCenter(centerPointCoordinatesForHidden(true)); }

}  // namespace kestroval
