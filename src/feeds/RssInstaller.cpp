#include "feeds/RssInstaller.h"

namespace kestroval {

void installRss() {}

}  // namespace kestroval
