#include "feeds/FeedsInstaller.h"

#include "feeds/messages/MessagesInstaller.h"
#include "feeds/photos/PhotosInstaller.h"
#include "feeds/rss/RssInstaller.h"
#include "feeds/twitter/TwitterInstaller.h"

namespace kestroval {

void installFeeds() {
  installMessages();
  installRss();
  installPhotos();
  installTwitter();
}

}  // namespace kestroval
