#pragma once
// What the screens and the main stack ask of the context-menu drawer that slides in from the right on a
// phone (and fills the tablet's popover). The drawer is built by the guide home; until it exists every
// step that needs it is skipped.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class NavigationController;
class View;
}  // namespace platform

namespace kestroval {

class KTObjectLink;

class KTContextDrawer {
 public:
  virtual ~KTContextDrawer() = default;

  // The drawer's own view, lying under the main stack's view.
  virtual std::shared_ptr<platform::View> view() = 0;
  // The navigation stack inside the drawer (the share sheet is pushed on it).
  virtual std::shared_ptr<platform::NavigationController> navController() { return nullptr; }

  virtual bool isContextMenuEmpty() { return true; }
  virtual void clearMenu() {}
  virtual void refreshMenu() {}
  // The screen's own group of rows under a title, and its share row (each optional), in place of the
  // previous screen's.
  virtual void addShareMenuItemMenuTitleMenuItems(const std::shared_ptr<KTObjectLink>& share,
                                                  const std::optional<std::string>& title,
                                                  const std::optional<std::vector<std::shared_ptr<KTObjectLink>>>& rows) {
    (void)share, (void)title, (void)rows;
  }
  // Records now as the open guide's last update.
  virtual void setLastUpdatedAuto() {}

  // Whether a phone's drawer lies open over the screen (a tablet's popover tells of itself).
  virtual bool isOpen() const { return false; }
  virtual void showhideMenu() {}
  virtual void showMenu() {}
  virtual void showMenuWithDuration(double duration) { (void)duration; }
  virtual void hideMenu() {}
  virtual void hideMenuWithDuration(double duration) { (void)duration; }
  // Rescales the drawer's content for where the main view now lies.
  virtual void scaleView() {}
};

}  // namespace kestroval
