/*
 * Runs the to-do installer first, then the one for note screens.
 */
#include "notes/NotesInstaller.h"

#include "notes/note/NoteScreensInstaller.h"
#include "notes/todo/TodoInstaller.h"

namespace kestroval {

void installNotes() {
  installTodo();
  installNoteScreens();
}

}  // namespace kestroval
