// The scanner's tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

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

// tests/exe/scanner-tablet.tour, with a camera folder holding one contact card's code.
TEST(ScannerTour, ATabletScansAContactCard) {
  support::TempSandbox home;
  auto camera = home.home() / "camera";
  std::filesystem::create_directories(camera);
  const std::string card = "MECARD:N:Okafor,Ada;TEL:+1 415 555 0134;EMAIL:ada.okafor@example.org;ORG:Harbour Events;;";
  const int side = platform::QRFrameWriter::sideOfCode(card, 6);
  ASSERT_TRUE(platform::QRFrameWriter::writePNG(
      platform::QRFrameWriter::frameWithCodes(1280, 720, {{card, (1280 - side) / 2, (720 - side) / 2, 6}}), camera / "card.png"));
  exetest::walkTourIn(home.home(), "scanner-tablet.tour", {"--tablet", "--camera", camera.string()}, {
      {"tablet-scanner", {"Hold a QR code inside the square", "Cancel"}, {"Download Guides"}},
      {"tablet-scanned-contact", {"Ada Okafor", "+1 415 555 0134", "Harbour Events"}, {"Hold a QR code inside the square"}},
  });
}

}  // namespace
