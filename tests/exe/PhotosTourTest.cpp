// The photo tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;

// tests/exe/photos.tour on a phone: the album, the viewer paged and zoomed, the add sheet, the picture
// library, the caption and the album with the uploaded photo first.
TEST(PhotosTour, APhoneBrowsesPagesZoomsAndUploadsAPhoto) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("photos.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"photos-album", {"Photos", "Add Photo"}, {"The photos could not be loaded."}},
      {"photos-viewer", {"2 of 60", "Done"}, {"Add Photo"}},
      {"photos-viewer-paged", {"3 of 60", "Workshop loft, day one"}, {}},
      {"photos-zoomed", {"3 of 60"}, {}},
      {"photos-add-sheet", {"Choose from Library", "Cancel"}, {}},
      {"photos-caption", {"Upload", "Cancel", "Harbour at dusk"}, {}},
      {"photos-uploaded", {"Photos", "Add Photo"}, {"Upload"}},
  });
}

// tests/exe/photos-tablet.tour: the album and the viewer in the split view's right pane, and the viewer
// full screen over the application until Done.
TEST(PhotosTour, ATabletShowsTheAlbumAndTheViewerInTheRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("photos-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"tablet-photos-album", {"Photos", "Add Photo", "Schedule"}, {}},
      {"tablet-photos-viewer", {"2 of 60", "Coffee and questions between talks"}, {"Add Photo"}},
      {"tablet-photos-full", {"2 of 60", "Done"}, {"Schedule"}},
      {"tablet-photos-back", {"2 of 60", "Schedule"}, {"Done"}},
  });
}

}  // namespace
