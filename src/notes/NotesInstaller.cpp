#include "notes/NotesInstaller.h"

#include "notes/todo/TodoInstaller.h"

namespace kestroval {

void installNotes() { installTodo(); }

}  // namespace kestroval
