#include "feeds/FeedsInstaller.h"

#include "feeds/MessagesInstaller.h"
#include "feeds/PhotosInstaller.h"
#include "feeds/RssInstaller.h"
#include "feeds/TwitterInstaller.h"

namespace kestroval {

void installFeeds() {
  installMessages();
  installRss();
  installPhotos();
  installTwitter();
}

}  // namespace kestroval
