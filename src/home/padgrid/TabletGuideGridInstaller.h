#pragma once
namespace kestroval {

// Makes the tablet's guide grid the first screen of a multi-guide build on a tablet (the phone keeps its
// list); called by the home's installer after the guide library's.
void installTabletGuideGrid();

}  // namespace kestroval
