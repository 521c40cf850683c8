#include "feeds/TwitterInstaller.h"

namespace kestroval {

void installTwitter() {}

}  // namespace kestroval
