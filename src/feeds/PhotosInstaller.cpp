#include "feeds/PhotosInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "feeds/photos/AlbumViewController.h"
#include "feeds/photos/PhotoViewController.h"

namespace kestroval {

void installPhotos() {
  auto& registry = KTScreenRegistry::sharedRegistry();
  registry.registerScreen("AlbumViewController", [] { return AlbumViewController::create(); });
  registry.registerScreen("PhotoViewController", [] { return PhotoViewController::create(); });
}

}  // namespace kestroval
