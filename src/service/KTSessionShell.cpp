#include "service/KTSessionShell.h"

namespace kestroval {

KTSessionShell& KTSessionShell::shared() {
  static KTSessionShell shell;
  return shell;
}

}  // namespace kestroval
