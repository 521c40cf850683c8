/*
 * Gives the share sheet two ways in: a factory in the shell, called with the object to share, and
 * a screen registered under a name.
 */
#include "home/share/ShareSheetInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTScreenShell.h"
#include "home/share/ContextMenuShareViewController.h"

namespace kestroval {

void installShareSheet() {
  KTScreenShell::shared().makeShareViewController =
      [](std::shared_ptr<KTSharable> sharable) -> std::shared_ptr<platform::ViewController> {
    auto sheet = std::make_shared<ContextMenuShareViewController>();
    sheet->setSharable(std::move(sharable));
    return sheet;
  };
  // Unlike the shell's factory, this one sets no sharable on the sheet it makes.
  KTScreenRegistry::sharedRegistry().registerScreen(
      "ContextMenuShareViewController", [] { return std::make_shared<ContextMenuShareViewController>(); });
}

}  // namespace kestroval
