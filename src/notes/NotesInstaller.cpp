#include "notes/NotesInstaller.h"

#include "notes/note/NoteScreensInstaller.h"

namespace kestroval {

void installNotes() {
  installNoteScreens();
}

}  // namespace kestroval
