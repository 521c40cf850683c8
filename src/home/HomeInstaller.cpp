#include "home/HomeInstaller.h"

#include "home/KTGuideAction.h"

namespace kestroval {

void installHome() { installGuideAction(); }

}  // namespace kestroval
