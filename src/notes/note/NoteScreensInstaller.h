#pragma once

namespace kestroval {

// Registers the notes list and the note editor in the screen registry, so that the "notes" link and a
// link naming the editor open them.
void installNoteScreens();

}  // namespace kestroval
