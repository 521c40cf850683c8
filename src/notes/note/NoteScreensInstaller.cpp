/*
 * Gives the screen registry a factory for each of the two note screens; a screen is built only
 * when the registry runs its factory.
 */
#include "notes/note/NoteScreensInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "notes/note/NoteListViewController.h"
#include "notes/note/NoteViewController.h"

namespace kestroval {

void installNoteScreens() {
  auto& registry = KTScreenRegistry::sharedRegistry();
  registry.registerScreen("NoteListViewController", [] { return NoteListViewController::create(); });
  registry.registerScreen("NoteViewController", [] { return NoteViewController::create(); });
}

}  // namespace kestroval
