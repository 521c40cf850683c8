#pragma once
// The last item selected in any of the tablet's left menus (its id and row), shared by all of them so
// that a menu coming back on screen selects it again. Loading any left menu clears it.
#include <optional>

#include "platform/kit/IndexPath.h"

namespace kestroval {

struct LeftMenuSelection {
  static LeftMenuSelection& shared();

  int selectedMenuItemID = -1;
  std::optional<platform::IndexPath> selectedMenuItemIndexPath;

  void clear() {
    selectedMenuItemID = -1;
    selectedMenuItemIndexPath.reset();
  }
};

}  // namespace kestroval
