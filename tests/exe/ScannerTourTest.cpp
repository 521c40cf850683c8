// The scanner's tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "platform/media/QRFrameWriter.h"
#include "support/TempSandbox.h"

namespace {

// tests/exe/scanner.tour on a phone, with the demo frames: the scanner, then the guide its first code
// links to.
TEST(ScannerTour, APhoneScansAGuideLinkAndTheGuideOpens) {
  support::TempSandbox home;
  exetest::walkTourIn(home.home(), "scanner.tour", {}, {
      {"scanner", {"Hold a QR code inside the square", "Cancel"}, {"Download Guides"}},
      {"scanner-opened-guide", {"Harbour Tech Festival", "Schedule"}, {"Hold a QR code inside the square"}},
  });
}

// tests/exe/scanner-tablet.tour, with a camera folder holding one contact card's code. The camera sees no
// code until the scanner's first stop has been taken: the card's picture takes the place of an empty one then,
// so that the scanner is seen waiting before the card is read, however slowly the machine got there.
TEST(ScannerTour, ATabletScansAContactCard) {
  support::TempSandbox home;
  const auto camera = home.home() / "camera";
  const auto out = home.home() / "snapshots";
  std::filesystem::create_directories(camera);
  const std::string card = "MECARD:N:Okafor,Ada;TEL:+1 415 555 0134;EMAIL:ada.okafor@example.org;ORG:Harbour Events;;";
  const int side = platform::QRFrameWriter::sideOfCode(card, 6);
  ASSERT_TRUE(platform::QRFrameWriter::writePNG(platform::QRFrameWriter::frameWithCodes(1280, 720, {}), camera / "card.png"));
  ASSERT_TRUE(platform::QRFrameWriter::writePNG(
      platform::QRFrameWriter::frameWithCodes(1280, 720, {{card, (1280 - side) / 2, (720 - side) / 2, 6}}),
      home.home() / "card-shown.png"));
  exetest::ExecutableRun run;
  run.arguments = {"--tablet", "--camera", camera.string(), "--headless", "--tour",
                   (exetest::tourFolder() / "scanner-tablet.tour").string(), "--out", out.string(),
                   "--home", (home.home() / "kestroval").string()};
  bool cardShown = false;
  run.whileRunning = [&](int) {
    if (!std::filesystem::exists(out / "tablet-scanner.png")) return false;
    std::filesystem::rename(home.home() / "card-shown.png", camera / "card.png");
    return cardShown = true;
  };
  const auto result = run.run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(cardShown);
  exetest::expectTourStops(out, {
      {"tablet-scanner", {"Hold a QR code inside the square", "Cancel"}, {"Download Guides", "Ada Okafor"}},
      {"tablet-scanned-contact", {"Ada Okafor", "+1 415 555 0134", "Harbour Events"}, {"Hold a QR code inside the square"}},
  });
}

// tests/exe/scanner-wifi.tour and scanner-wifi-tablet.tour, with a camera folder holding a Wi-Fi network's
// code: the same panel on both, the network's name shown, its password never, and Copy Password answered.
TEST(ScannerTour, APhoneAndATabletShowAWiFiCodeAsReadAndCopyItsPassword) {
  const std::string code = "WIFI:S:Harbour Guest;T:WPA;P:tide-2026;;";
  struct Case { const char* tour; std::vector<std::string> options; const char* prefix; };
  const Case cases[] = {{"scanner-wifi.tour", {}, ""}, {"scanner-wifi-tablet.tour", {"--tablet"}, "tablet-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tour);
    support::TempSandbox home;
    auto camera = home.home() / "camera";
    std::filesystem::create_directories(camera);
    const int side = platform::QRFrameWriter::sideOfCode(code, 6);
    ASSERT_TRUE(platform::QRFrameWriter::writePNG(
        platform::QRFrameWriter::frameWithCodes(1280, 720, {{code, (1280 - side) / 2, (720 - side) / 2, 6}}), camera / "wifi.png"));
    auto options = c.options;
    options.insert(options.end(), {"--camera", camera.string()});
    const std::string prefix = c.prefix;
    exetest::walkTourIn(home.home(), c.tour, options, {
        {(prefix + "scanner-wifi").c_str(), {"Wi-Fi network", "Harbour Guest", "Copy Password", "Hold a QR code inside the square", "Cancel"},
         {"tide-2026", "WIFI:S:Harbour Guest;T:WPA;P:tide-2026;;"}},
        {(prefix + "scanner-wifi-copied").c_str(), {"Harbour Guest", "Copied"}, {"tide-2026"}},
    });
  }
}

}  // namespace
