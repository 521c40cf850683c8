#include "ui/KTAppShell.h"

namespace kestroval {

KTAppShell& KTAppShell::shared() {
  static KTAppShell shell;
  return shell;
}

}  // namespace kestroval
