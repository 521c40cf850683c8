#pragma once
// Fills the search's places in the home: the "GuideSearchViewController" screen for links, and the
// pull-down search on every home grid made by the guide-opening sequence or by a link. Call after
// installHome(), whose home makers it extends.
namespace kestroval {

void installGuideSearch();

}  // namespace kestroval
