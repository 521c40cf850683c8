#pragma once
// Puts the context-menu drawer in place: the application manager makes it at launch, the screens reach
// it, and the session, the guide opening and closing, and the web view's rows reach its menu.
namespace kestroval {

void installContextMenu();

}  // namespace kestroval
