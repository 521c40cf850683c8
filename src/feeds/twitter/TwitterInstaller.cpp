/*
 * Provides an install entry point whose body is empty, so calling it does nothing.
 */
#include "feeds/twitter/TwitterInstaller.h"

namespace kestroval {

void installTwitter() {}

}  // namespace kestroval
