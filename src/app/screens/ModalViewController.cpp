/*
 * Adapts the base screen to a modal container by replacing what the base set up: viewDidLoad runs
 * the base version first and then overwrites its bar items, and DONE leads to dismiss through a
 * weak reference. The base calls setTitle again whenever the screen appears, so the override here
 * decides the title view each time.
 */
#include "app/screens/ModalViewController.h"

#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/View.h"
#include "ui/KTAppShell.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

void ModalViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  setUpBackButtonWithTitle(platform::localizedString("BACK_BUTTON"));
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  navigationItem()->setRightBarButtonItem(makeTitledBarButtonItem(platform::localizedString("DONE"), [weak] {
    if (auto self = std::static_pointer_cast<ModalViewController>(weak.lock())) self->dismiss();
  }));
}

void ModalViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  if (auto& theme = KTScreenShell::shared().themeStatusBarText) theme();
}

void ModalViewController::setTitle(const std::string& title) {
  // Goes past ModularViewController's version, whose tablet layout is not wanted here. Outside a
  // modal presentation only the plain title is set and the title view stays as it is.
  platform::ViewController::setTitle(title);
  if (!isModal(*this)) return;
  auto nav = navigationController();
  auto bar = nav ? std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar()) : nullptr;
  navigationItem()->setTitleView(KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(
      title, static_cast<int>(kPhoneTitleMaxWidth), bar ? bar->drawingMode() : 0));
}

void ModalViewController::dismiss() {
  ModularViewController::dismiss();
  // Runs after the base has begun the dismissal; an empty slot or a missing main stack leaves the
  // style unchanged.
  if (auto& slot = KTAppShell::shared().navigationController)
    if (auto main = slot()) main->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
}

void ModalViewController::dismissKeyboard() {
  if (isViewLoaded()) view()->endEditing(true);
}

}  // namespace kestroval
