/*
 * Defines the photo feature's install call, whose empty body changes nothing.
 */
#include "feeds/photos/PhotosInstaller.h"

namespace kestroval {

void installPhotos() {}

}  // namespace kestroval
