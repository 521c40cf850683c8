#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

using exetest::Rgb;
using exetest::SnapshotProbe;

namespace {

struct PixelProbe {
  double x, y;
  const char* what;
  std::function<bool(const Rgb&)> holds;
};

struct ExpectedSnapshot {
  const char* name;
  std::vector<std::string> shows;
  std::vector<std::string> doesNotShow;
  std::vector<PixelProbe> probes;
};

const auto dark = [](const Rgb& c) { return c.isDark(); };
const auto light = [](const Rgb& c) { return c.isLight(); };
const auto teal = [](const Rgb& c) { return c.isTeal(); };
const auto reddish = [](const Rgb& c) { return c.isReddish(); };
const auto purple = [](const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 60; };
// A picture of the demo's own, not a grey placeholder or an empty bar: its channels far apart.
const auto colourful = [](const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 40; };

// Each stop's snapshot shows its texts, not the others, and its pixels hold what the probes say.
void expectEveryStop(const std::filesystem::path& out, const std::vector<ExpectedSnapshot>& stops) {
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    SnapshotProbe snapshot(out, stop.name);
    ASSERT_TRUE(snapshot.exists());
    std::string texts;
    for (const auto& t : snapshot.texts()) texts += "\n  " + t;
    for (const auto& text : stop.shows) EXPECT_TRUE(snapshot.shows(text)) << text << " not among:" << texts;
    for (const auto& text : stop.doesNotShow) EXPECT_FALSE(snapshot.shows(text)) << text << " among:" << texts;
    for (const auto& probe : stop.probes) {
      Rgb seen = snapshot.at(probe.x, probe.y);
      EXPECT_TRUE(probe.holds(seen)) << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << seen.text();
    }
  }
}

// Walks a tour from a fresh home and checks every stop it snapshots.
void walkTourFromAFreshHome(const std::string& tour, const std::vector<ExpectedSnapshot>& stops,
                            const std::vector<std::string>& extra = {}) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour(tour, home.home() / "kestroval", out, extra);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, stops);
}

// What a person sees at each stop of tests/exe/demo.tour (a phone: 320 x 568 points).
const std::vector<ExpectedSnapshot> kDemoStops = {
    {"installed-empty",
     {"My Guides", "You have no guides yet.", "Download Guides"},
     {"Kyoto Mobile Summit", "Skip"},
     {{300, 45, "the dark navigation bar", dark}, {160, 400, "the light empty list", light},
      {300, 550, "the dark bottom bar", dark}}},
    {"catalog",
     {"Download Guides", "Conferences", "Trade Shows", "Redeem Code"},
     {"My Guides"},
     {{20, 45, "the catalog's teal bar", teal}, {160, 400, "the white listing", light},
      {20, 130, "the conferences' picture", colourful}, {20, 200, "the trade shows' picture", colourful}}},
    {"category",
     {"Conferences", "Kyoto Mobile Summit", "Future Forum"},
     {"Trade Shows"},
     {{160, 45, "the catalog's teal bar", teal}, {20, 130, "the future forum's purple icon", purple},
      {20, 200, "the kyoto summit's red icon", reddish}}},
    {"downloaded",
     {"My Guides", "Kyoto Mobile Summit", "Sep 21, 2026 - Sep 22, 2026", "Kyoto, JP"},
     {"You have no guides yet."},
     {{300, 45, "the dark navigation bar", dark}, {200, 165, "the pagoda on the guide's cover", reddish},
      {30, 135, "the guide's red icon on its card", reddish}}},
    {"home",
     {"Guides", "Kyoto Mobile Summit", "Schedule", "Maps", "Speakers", "Exhibitors"},
     {"My Guides", "Download Guides"},
     {{50, 185, "the schedule icon", reddish}, {160, 300, "the dark grid", [](const Rgb& c) { return !c.isLight(); }},
      {20, 90, "the guide's red icon in the header", reddish}}},
    {"back",
     {"My Guides", "Kyoto Mobile Summit", "Download Guides"},
     {"Schedule"},
     {{300, 45, "the dark navigation bar", dark}, {200, 165, "the pagoda on the guide's cover", reddish}}},
};

// The demo from a fresh home, as CI walks it: every stop of the tour shows what a person expects.
TEST(DemoTour, AFreshHomeWalksFromTheEmptyListThroughTheCatalogToTheGuideAndBack) {
  walkTourFromAFreshHome("demo.tour", kDemoStops);
}

}  // namespace

namespace {

// Typed text reaches the field being edited, and return searches.
TEST(SearchTour, TypingIntoTheCatalogsSearchFindsTheGuideOfThatCity) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("search.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  SnapshotProbe search(out, "search");
  EXPECT_TRUE(search.shows("kyoto"));
  EXPECT_TRUE(search.shows("Kyoto Mobile Summit"));
  EXPECT_FALSE(search.shows("Future Forum"));
}

}  // namespace

namespace {

// What a person sees at each stop of tests/exe/tablet.tour (a tablet: 768 x 1024 points).
const std::vector<ExpectedSnapshot> kTabletStops = {
    {"tablet-empty",
     {"My Guides", "Download Guides", "About"},
     {"Kyoto Mobile Summit"},
     {{5, 10, "the dark ground behind the status bar", dark}, {384, 600, "the light grid", light},
      {200, 980, "the dark download button", dark}}},
    {"tablet-grid",
     {"My Guides", "Kyoto Mobile Summit"},
     {"You have no guides yet."},
     {{90, 225, "the guide's red icon on its tile", reddish}, {600, 600, "the light grid", light}}},
    {"tablet-split",
     {"Guides", "Kyoto Mobile Summit", "Schedule", "Maps", "Speakers"},
     {"My Guides", "Download Guides"},
     {{100, 400, "the dark left menu", dark}, {12, 150, "the schedule icon", reddish}, {18, 115, "the guide's red icon in the header", reddish},
      {600, 600, "the right pane", light}}},
};

// The tablet's road: the guide grid, the catalog, a download, and the split view with the guide's menu.
TEST(TabletTour, AFreshHomeDownloadsAGuideAndOpensItInTheSplitView) {
  walkTourFromAFreshHome("tablet.tour", kTabletStops, {"--tablet"});
}

}  // namespace

namespace {

// A home with the Kyoto Mobile Summit downloaded, as download.tour leaves it.
void downloadKyoto(const std::filesystem::path& home, const std::filesystem::path& out) {
  auto download = exetest::runTour("download.tour", home, out);
  ASSERT_EQ(download.exitCode, 0) << download.err;
}

const std::vector<ExpectedSnapshot> kJourneyStops = {
    {"link-home",
     {"Kyoto Mobile Summit", "Schedule", "Maps", "Speakers", "Pull down to search this guide"},
     {"My Guides", "Download Guides"},
     {{50, 185, "the schedule icon", reddish}}},
    {"drawer",
     {"Sign In", "Guide Home", "Change Guide", "Check for Updates", "Share Guide"},
     {},
     {{200, 500, "the drawer's dark ground", dark}}},
    {"share",
     {"Share Guide", "Kyoto Mobile Summit", "Back"},
     {"Change Guide", "Check for Updates"},
     {{200, 400, "the sheet's dark ground", dark}}},
    {"changed",
     {"My Guides", "Kyoto Mobile Summit", "Download Guides"},
     {"Schedule", "Guide Home"},
     {{300, 45, "the dark navigation bar", dark}}},
    {"push-alert", {"Doors open at nine", "View"}, {}, {{160, 270, "the alert's light box", light}}},
    {"push-home", {"Kyoto Mobile Summit", "Schedule", "Maps"}, {"My Guides", "Doors open at nine"}, {}},
    {"about", {"Contact us", "Version"}, {"My Guides", "Download Guides"}, {}},
};

// The phone's journeys from outside the application and through the drawer, each step shown as a person
// expects: a link from another application, the drawer and its share sheet, a drawer row, a push alert's
// "View", the About button.
TEST(JourneyTour, LinksPushAlertsTheDrawerAndAboutLeadWhereTheySay) {
  support::TempSandbox sandbox;
  auto home = sandbox.home() / "kestroval";
  auto out = sandbox.home() / "snapshots";
  downloadKyoto(home, out);
  auto result = exetest::runTour("journey.tour", home, out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kJourneyStops);
}

const std::vector<ExpectedSnapshot> kTabletJourneyStops = {
    {"tablet-link", {"Kyoto Mobile Summit", "Schedule", "Maps"}, {"My Guides", "Download Guides"}, {}},
    {"tablet-push-alert", {"Doors open at nine", "View"}, {}, {}},
    {"tablet-push-home", {"Kyoto Mobile Summit", "Schedule"}, {"Doors open at nine"}, {}},
};

TEST(JourneyTour, OnATabletALinkAndAPushAlertOpenTheGuideInTheSplitView) {
  support::TempSandbox sandbox;
  auto home = sandbox.home() / "kestroval";
  auto out = sandbox.home() / "snapshots";
  auto download = exetest::runTour("tablet.tour", home, out, {"--tablet"});
  ASSERT_EQ(download.exitCode, 0) << download.err;
  auto result = exetest::runTour("tablet-journey.tour", home, out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kTabletJourneyStops);
}

// The demo's passcode build: the gate first, a wrong passcode refused; on the next start the right one
// opens the guide, and on the one after that the guide opens at once.
TEST(GateTour, ThePasscodeBuildOpensItsGuideOnlyAfterTheRightPasscode) {
  support::TempSandbox sandbox;
  auto home = sandbox.home() / "kestroval";
  auto out = sandbox.home() / "snapshots";
  auto build = exetest::demoBuild("passcode");
  auto wrong = exetest::runTour("passcode.tour", home, out, {}, build);
  ASSERT_EQ(wrong.exitCode, 0) << wrong.err;
  auto right = exetest::runTour("passcode-right.tour", home, out, {}, build);
  ASSERT_EQ(right.exitCode, 0) << right.err;
  auto again = exetest::runTour("single-guide.tour", home, out, {}, build);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  expectEveryStop(out, {
                           {"passcode", {"Submit"}, {"Schedule", "My Guides"}, {}},
                           {"passcode-wrong", {"Incorrect Passcode"}, {"Schedule"}, {}},
                           {"passcode-home", {"Harbour Tech Festival", "Schedule"}, {"Submit", "My Guides"}, {}},
                           {"single-home", {"Harbour Tech Festival", "Schedule"}, {"Submit", "My Guides"}, {}},
                       });
}

TEST(GateTour, TheSingleGuideBuildOpensItsGuidesHomeAtLaunch) {
  support::TempSandbox sandbox;
  auto out = sandbox.home() / "snapshots";
  auto result = exetest::runTour("single-guide.tour", sandbox.home() / "kestroval", out, {}, exetest::demoBuild("single"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, {{"single-home", {"Kyoto Mobile Summit", "Schedule", "Maps"}, {"My Guides", "Download Guides"}, {}}});
}

TEST(GateTour, TheAgreementBuildAsksForItsAgreementBeforeTheGuides) {
  support::TempSandbox sandbox;
  auto out = sandbox.home() / "snapshots";
  auto result = exetest::runTour("agreement.tour", sandbox.home() / "kestroval", out, {}, exetest::demoBuild("agreement"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, {
                           {"agreement", {"User Agreement", "Accept"}, {"Download Guides"}, {}},
                           // The first-launch introduction covers the installed guides behind it.
                           {"agreement-accepted", {"Welcome to Kestroval", "Skip"}, {"Accept", "Download Guides"}, {}},
                       });
}

}  // namespace

namespace {

// What a person sees at each stop of tests/exe/update.tour (a phone): the demo's Riverside Design Expo,
// downloaded in its first version, updated as soon as it opens, and back on its home as it was before.
const std::vector<ExpectedSnapshot> kUpdateStops = {
    {"updated",
     // Lisbon's first day, not the day before (where its midnight falls in UTC).
     {"Riverside Design Expo", "Lisbon, PT Jun 03, 2026 - Jun 06, 2026", "Schedule"},
     {"Applying update...", "Lisbon, PT Jun 02, 2026 - Jun 06, 2026"},
     {{16, 90, "the guide's mauve logo, not the grey placeholder", [](const Rgb& c) { return c.r > c.g + 30; }},
      {10, 545, "a sponsor's banner", colourful}}},
    {"updated-folder", {"News", "About"}, {}, {}},
};

TEST(UpdateTour, AGuideUpdatedAsItOpensComesBackOnItsRefreshedHome) {
  walkTourFromAFreshHome("update.tour", kUpdateStops);
}

}  // namespace

namespace {

// "Change Photo" on the profile is a button: a white face with a shadow below it on the grey page, not a
// caption written on the page.
const auto buttonFace = [](const Rgb& c) { return c.r >= 246 && c.g >= 246 && c.b >= 246; };
const auto buttonShadow = [](const Rgb& c) { return c.r < 228 && c.g < 228 && c.b < 228; };
// Beside the person's round picture in the drawer lies the drawer's dark ground, not the picture's corner.
const auto drawerGround = [](const Rgb& c) { return c.r < 80 && std::abs(c.b - c.g) < 15; };

// What a person sees at the stops of tests/exe/account.tour (a phone) and account-tablet.tour.
const std::vector<ExpectedSnapshot> kAccountStops = {
    {"account-sign-in", {"Sign In", "Close", "Sign up", "Forgot your password?", "or use an existing account", "Facebook", "Google+"}, {}, {}},
    {"account-form",
     {"Please fill out the following fields in order to complete your registration.", "nia@example.com", "Confirm Password",
      "Add Photo", "Complete Sign Up"},
     {"fresh-pass1"},
     {}},
    {"account-photo-sources", {"Take Photo", "Choose from Library", "Cancel"}, {}, {}},
    {"account-library", {"harbour-at-dusk", "meadow", "Cancel"}, {}, {}},
    {"account-crop", {"Use", "Cancel"}, {}, {}},
    {"account-form-filled", {"Change Photo", "Nia", "Ode"}, {"Add Photo", "fresh-pass1"}, {}},
    {"account-settings",
     {"My Profile", "Cancel", "Save", "Nia", "Ode", "nia@example.com", "Change Password", "Change Cover", "Change Photo"},
     {},
     {{110, 222, "the face of the Change Photo button", buttonFace}, {150, 234, "the Change Photo button's shadow", buttonShadow}}},
    {"account-settings-scrolled", {"Linked Accounts", "Facebook", "Link", "Sign Out", "Delete Account"}, {}, {}},
    {"account-wrong-password", {"Please try again.", "OK"}, {"wrong-pass1"}, {}},
    {"account-reset", {"Sign In Help", "Forgot your password?", "nia@example.com", "Submit"}, {}, {}},
    {"account-reset-sent", {"Check your e-mail", "Send it again", "Close"}, {"Submit"}, {}},
    {"account-signed-in-again",
     {"Nia Ode", "Cards"},
     {"Connect with other attendees"},
     {{80, 65, "the middle of the person's picture", colourful},
      {66, 51, "the drawer beside the picture's top left", drawerGround},
      {94, 79, "the drawer beside the picture's bottom right", drawerGround}}},
    {"account-google-page", {"Allow", "Deny", "Done"}, {"Nia Ode"}, {}},
    {"account-google-signed-in", {"Dana Demo", "Cards"}, {"Nia Ode", "Allow"}, {}},
};

const std::vector<ExpectedSnapshot> kTabletAccountStops = {
    {"tablet-account-sign-in", {"Sign In", "or use an existing account", "Twitter", "LinkedIn"}, {}, {}},
    {"tablet-account-reset", {"Sign In Help", "Forgot your password?"}, {}, {}},
    {"tablet-account-form", {"Complete Sign Up", "tia@example.com", "Tia", "Ro"}, {"fresh-pass1"}, {}},
    {"tablet-account-library", {"meadow", "city-at-night"}, {}, {}},
    {"tablet-account-crop", {"Use"}, {}, {}},
    {"tablet-account-form-filled", {"Change Photo"}, {"Add Photo"}, {}},
    {"tablet-account-drawer",
     {"Tia Ro", "Cards"},
     {},
     {{513, 80, "the middle of the person's picture", colourful},
      {499.5, 61, "the popover beside the picture's top left", drawerGround},
      {527, 89, "the popover beside the picture's bottom right", drawerGround}}},
    {"tablet-account-settings",
     {"My Profile", "Tia", "Ro", "tia@example.com", "Linked Accounts", "Change Photo"},
     {},
     {{225, 404, "the face of the Change Photo button", buttonFace}, {230, 416, "the Change Photo button's shadow", buttonShadow}}},
};

// The log a person can send after a fault: in the home, the user's alone, in the log's one form, and the
// session token and Authorization values never in it.
void expectAPrivateLogWithoutSecrets(const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  const fs::path file = home / "Library" / "Logs" / "kestroval.log";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  std::ifstream in(file);
  std::string line;
  size_t lines = 0;
  while (std::getline(in, line)) {
    if (line.rfind('<', 0) == 0) ++lines;  // a message's own line breaks continue its entry
    for (const std::string name : {"ktst=", "ktst%3D", "\"ktst\":", "Authorization: "}) {
      for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        std::string after = line.substr(at + name.size());
        if (!after.empty() && after[0] == '"') after.erase(0, 1);
        EXPECT_EQ(after.rfind("<redacted>", 0), 0u) << line;
      }
    }
  }
  EXPECT_GT(lines, 0u);
}

// A person signs up on the completion form with a picture, edits nothing, signs out, mistypes the
// password, asks for a reset and signs in again, then signs out and in with Google+ on the web; passwords
// never show on the screen or in its texts.
TEST(AccountTour, SignUpWithAPictureSignOutAResetAndSignInAgainOnAPhone) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("account.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kAccountStops);
  expectAPrivateLogWithoutSecrets(home.home() / "kestroval");
}

// The drawer's popover opened from the right pane's bar leads to the sign-in screen.
TEST(AccountTour, TheAccountScreensInTheTabletsFormSheetAndThePickerInItsPopover) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("account-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kTabletAccountStops);
}

}  // namespace

namespace {

const auto blueFloor = [](const Rgb& c) { return c.b > c.r + 10; };
const auto greenFloor = [](const Rgb& c) { return c.g > c.b + 10; };

// What a person sees at each stop of tests/exe/maps.tour (a phone): the showcase guide's indoor maps.
const std::vector<ExpectedSnapshot> kMapsStops = {
    {"maps-plan",
     {"Maps"},
     {"Harbour Coffee Bar", "Schedule"},
     // The whole plan sits in the middle over the grid, drawn from its tiles.
     {{160, 150, "the grid above the plan", light}, {40, 226, "the main hall's blue floor", blueFloor},
      {40, 388, "the lounge's green floor", greenFloor}}},
    {"maps-list", {"At Harbour Lounge:", "Harbour Coffee Bar", "Charging Corner"}, {}, {}},
    {"maps-zoomed", {"Maps"}, {"Harbour Coffee Bar"}, {}},
    {"maps-booth", {"Lantern Audio", "Booth 105"}, {}, {}},
    {"maps-goto", {"Go to Exhibition Hall"}, {"Lantern Audio"}, {}},
    {"maps-switched", {}, {"Go to Exhibition Hall"}, {}},
    {"maps-pin", {"Northwind Labs", "Booth 100"}, {}, {}},
};

// The phone's maps: the hall, a place's list, zooming, callouts, the rooms upstairs and back, a pin.
TEST(MapsTour, APhoneWalksTheHallItsListsItsCalloutsAndTheRoomsUpstairs) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("maps.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kMapsStops);
}

const std::vector<ExpectedSnapshot> kTabletMapsStops = {
    {"tablet-maps-plan", {"Maps"}, {"Harbour Coffee Bar"}, {{600, 200, "the grid above the plan", light}}},
    {"tablet-maps-list", {"At Harbour Lounge:", "Harbour Coffee Bar", "Charging Corner"}, {}, {}},
    {"tablet-maps-booth", {"Lantern Audio", "Booth 105"}, {}, {}},
    {"tablet-maps-rooms", {}, {"Lantern Audio"}, {}},
    {"tablet-maps-pin", {"Northwind Labs", "Booth 100"}, {}, {}},
};

// The tablet's maps in the split view's right pane.
TEST(MapsTour, ATabletShowsTheMapsInTheSplitViewsRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("maps-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kTabletMapsStops);
}

const auto water = [](const Rgb& c) { return c.b > c.r + 30; };

// What a person sees at each stop of tests/exe/outdoor-maps.tour (a phone): the showcase guide's outdoor maps.
const std::vector<ExpectedSnapshot> kOutdoorMapsStops = {
    {"outdoor-venue", {"Waterfront", "Harbour Convention Centre", "1 Chisholm St, Delta, BC V4K 2K9"}, {}, {{60, 100, "the harbour's water from the demo tiles", water}}},
    {"outdoor-category", {"Outdoors"}, {"Harbour Convention Centre"}, {}},
    {"outdoor-callout", {"Info Tent", "Plaza Tent"}, {}, {}},
    {"outdoor-kml", {"Grounds"}, {"Info Tent"}, {}},
    {"outdoor-indoor", {"Exhibition Hall", "Search the map"}, {}, {}},
    {"outdoor-search", {"Food Trucks", "Food Truck Row", "Cancel"}, {}, {}},
    {"outdoor-search-pin", {"Food Trucks"}, {}, {}},
    {"single-map", {"Maps", "Meeting Rooms"}, {}, {}},
};

// The phone's outdoor maps: the venue over the tiles, a category, a callout, the KML, indoor, search, one map.
TEST(OutdoorMapsTour, APhoneWalksTheWaterfrontItsPlacesTheGroundsAndTheMapSearch) {
  walkTourFromAFreshHome("outdoor-maps.tour", kOutdoorMapsStops);
}

const std::vector<ExpectedSnapshot> kTabletOutdoorMapsStops = {
    {"tablet-outdoor-venue", {"Waterfront", "Harbour Convention Centre"}, {}, {}},
    {"tablet-outdoor-category", {"Outdoors"}, {"Harbour Convention Centre"}, {}},
    {"tablet-outdoor-kml", {"Grounds"}, {}, {}},
    {"tablet-single-map", {"Maps", "Exhibition Hall"}, {}, {}},
};

// The tablet's outdoor maps in the split view's right pane.
TEST(OutdoorMapsTour, ATabletShowsTheOutdoorMapsInTheRightPane) {
  walkTourFromAFreshHome("outdoor-maps-tablet.tour", kTabletOutdoorMapsStops, {"--tablet"});
}

}  // namespace
