#pragma once
// The account screens that the context menu's user rows open. They belong to the accounts part of the
// application, which fills these slots from its installer; an empty slot (or one that answers none)
// leaves the row without effect. Sign-in comes from the application shell's own slot.
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

namespace kestroval {

struct KTUser;

struct ContextMenuAccountScreens {
  using Controller = std::shared_ptr<platform::ViewController>;
  static ContextMenuAccountScreens& shared();

  std::function<Controller(const KTUser& user)> makeUserSettingsViewController;
  std::function<Controller()> makeCardsListViewController;
  std::function<Controller()> makeConnectionsListViewController;
};

}  // namespace kestroval
