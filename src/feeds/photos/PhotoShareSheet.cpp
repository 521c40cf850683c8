/*
 * Gets a sheet from the shell's factory and puts it on the drawer's navigation stack with a slide
 * of its own. The headings are set only when that slide stops, so the returned sheet does not
 * carry them yet. When a needed piece is missing, nullptr comes back and the stack is untouched.
 */
#include "feeds/photos/PhotoShareSheet.h"

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/kit/Animation.h"
#include "platform/kit/Label.h"
#include "platform/kit/Layer.h"
#include "platform/kit/NavigationController.h"

namespace kestroval {

std::shared_ptr<ContextMenuShareViewController> PhotoShareSheet::push(const std::shared_ptr<KTSharable>& sharable,
                                                                      const std::string& title,
                                                                      const std::string& subtitle) {
  auto& make = KTScreenShell::shared().makeShareViewController;
  auto drawer = KTScreenShell::drawer();
  auto nav = drawer ? drawer->navController() : nullptr;
  if (!make || !nav || !sharable) return nullptr;
  auto sheet = std::dynamic_pointer_cast<ContextMenuShareViewController>(make(sharable));
  if (!sheet) return nullptr;
  auto slide = platform::BasicAnimation::animationWithKeyPath("transition");
  slide->duration = kTransitionDuration;
  slide->timingFunction = platform::TimingFunction::EaseInEaseOut;
  // Held weakly, so the pending callback does not keep alive a sheet that is gone before the slide
  // stops.
  std::weak_ptr<ContextMenuShareViewController> shown = sheet;
  slide->didStop = [shown, title, subtitle](bool) {
    auto sheet = shown.lock();
    if (!sheet) return;
    sheet->shareTitle()->setText(title);
    sheet->shareSubtitle()->setText(subtitle);
  };
  nav->view()->layer().addAnimation(slide, "transition");
  // Pushed without animation because the layer's transition already supplies the movement.
  nav->pushViewControllerAnimated(sheet, false);
  return sheet;
}

}  // namespace kestroval
