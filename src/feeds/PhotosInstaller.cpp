#include "feeds/PhotosInstaller.h"

namespace kestroval {

void installPhotos() {}

}  // namespace kestroval
