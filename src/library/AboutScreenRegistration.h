#pragma once
// Makes the about screen reachable by its module word ("about") and by the phone's "About" button of the
// installed-guides screen.
namespace kestroval {

void registerAboutScreen();

}  // namespace kestroval
