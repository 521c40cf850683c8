#pragma once
// Fills the slots that the layers below leave for the guide library (bundle downloads, catalog summaries,
// updaters, the installed-guides screen). Called once at start-up, after the application shell's wiring,
// by whatever composes the application (the executable, or a test).
namespace kestroval {

void installGuideLibrary();

}  // namespace kestroval
