/*
 * Builds a modal stack with the application's bar, slides its view up on request and posts a
 * notification whenever the view is about to disappear, with the container as sender.
 */
#include "app/screens/ModalNavigationViewController.h"

#include "app/screens/KTNavigationBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "platform/kit/View.h"

namespace kestroval {

using platform::Rect;

std::shared_ptr<ModalNavigationViewController> ModalNavigationViewController::createWithRootViewController(
    std::shared_ptr<platform::ViewController> root) {
  auto nav = std::make_shared<ModalNavigationViewController>();
  nav->setNavigationBar(KTNavigationBar::create());
  if (root) nav->setViewControllers({root}, false);
  return nav;
}

void ModalNavigationViewController::presentModalAnimation() {
  auto v = view();
  Rect frame = v->frame();
  // The view starts one full height down. At 320 by 480 it begins at y = 480 and ends at y = 0,
  // or, with the status bar hidden, at y = 20 with its height cut to 460 so that the bottom edge
  // stays in place.
  v->setFrame(Rect(0, v->bounds().size.height, frame.size.width, frame.size.height));
  Rect end(0, 0, frame.size.width, frame.size.height);
  if (platform::Application::sharedApplication().isStatusBarHidden())
    end = Rect(0, 20, frame.size.width, frame.size.height - 20);
  platform::View::animateWithDuration(kSlideDuration, [v, end] { v->setFrame(end); });
}

void ModalNavigationViewController::viewWillDisappear(bool animated) {
  NavigationController::viewWillDisappear(animated);
  platform::NotificationCenter::defaultCenter().post(kModalViewWillDisappearNotification, this);
}

}  // namespace kestroval
