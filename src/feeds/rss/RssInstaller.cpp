#include "feeds/rss/RssInstaller.h"

namespace kestroval {

void installRss() {}

}  // namespace kestroval
