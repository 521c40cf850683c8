#pragma once
// The platform's share sheet for note text, as the editor and the list show it: a tablet shows it in a
// popover pointing at the control that asked (any arrow direction), a phone has the navigation
// controller present it. A share finished by mail, text message, Facebook or Twitter logs "SocialShare"
// with the given content type while the open guide logs events.
#include <memory>
#include <optional>
#include <string>

#include "platform/social/ActivityViewController.h"

namespace platform {
class NavigationController;
class PopoverController;
class PopoverControllerDelegate;
class View;
}  // namespace platform

namespace kestroval {

struct NoteShareSheet {
  std::shared_ptr<platform::ActivityViewController> sheet;
  // The tablet's popover around the sheet; none on a phone.
  std::shared_ptr<platform::PopoverController> popover;

  static NoteShareSheet present(const std::string& text, const std::string& subject, const std::string& contentType,
                                const std::shared_ptr<platform::NavigationController>& nav,
                                const std::shared_ptr<platform::View>& anchor,
                                std::weak_ptr<platform::PopoverControllerDelegate> popoverDelegate);
  // "Email", "SMS", "Facebook" or "Twitter".
  static std::string platformNameForActivityType(platform::ActivityType type);
};

}  // namespace kestroval
