#include "notes/NotesInstaller.h"

namespace kestroval {

void installNotes() {}

}  // namespace kestroval
