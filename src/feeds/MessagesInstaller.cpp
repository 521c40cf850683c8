#include "feeds/MessagesInstaller.h"

namespace kestroval {

void installMessages() {}

}  // namespace kestroval
