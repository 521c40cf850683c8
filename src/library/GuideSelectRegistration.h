#pragma once
namespace kestroval {

// Makes the installed-guides screen the first screen of a phone's multi-guide build and lets links name
// it; called by the guide library's installer.
void registerGuideSelectScreen();

}  // namespace kestroval
