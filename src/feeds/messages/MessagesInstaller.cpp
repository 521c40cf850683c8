#include "feeds/messages/MessagesInstaller.h"

namespace kestroval {

void installMessages() {}

}  // namespace kestroval
