#pragma once
// Where a screen hands its own rows to the context-menu drawer: the drawer's owner fills the slot (it adds
// the rows under the title with no share item and reloads its table); while it is empty the rows go
// nowhere.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestroval {

class KTObjectLink;

struct KTContextMenuRows {
  using Rows = std::vector<std::shared_ptr<KTObjectLink>>;
  static KTContextMenuRows& shared();

  std::function<void(const std::string& menuTitle, const Rows& menuItems)> addShareMenuItem;
};

}  // namespace kestroval
