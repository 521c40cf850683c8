#include <gtest/gtest.h>

#include <algorithm>

#include "../home/RowContrast.h"

#include "people/scanner/ScannedTextView.h"
#include "people/scanner/ScannerViewController.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Pasteboard.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Window.h"
#include "platform/media/CameraSettings.h"
#include "platform/media/CaptureResult.h"
#include "platform/media/Capture.h"
#include "platform/media/QRFrameWriter.h"
#include "platform/graphics/Image.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

// How readable the status bar's time is: the contrast ratio (as the web's accessibility guidelines define
// it) between the bar's ground, read at its left end, and the strongest pixel inside the time.
double statusBarTimeContrast(const platform::Image& screen) {
  const double s = screen.scale();
  const double width = screen.pixelWidth() / s;
  const platform::Color ground = screen.colorAtPixel(int(4 * s), int(4 * s));
  double best = 1;
  for (int y = 0; y < int(20 * s); ++y)
    for (int x = int((width / 2 - 40) * s); x < int((width / 2 + 40) * s); ++x) {
      best = std::max(best, hometest::contrastRatio(ground, screen.colorAtPixel(x, y)));
    }
  return best;
}

class ScannerJourneyTest : public ::testing::TestWithParam<support::ComposedApplication::Device> {
 protected:
  ~ScannerJourneyTest() override { platform::CameraSettings::setSource(""); }
  // A camera that sees one code.
  void cameraSees(support::ComposedApplication& app, const std::string& code, int module = 5) {
    auto folder = app.home() / "camera";
    std::filesystem::create_directories(folder);
    int side = platform::QRFrameWriter::sideOfCode(code, module);
    ASSERT_TRUE(platform::QRFrameWriter::writePNG(
        platform::QRFrameWriter::frameWithCodes(640, 480, {{code, (640 - side) / 2, (480 - side) / 2, module}}),
        folder / "frame.png"));
    platform::CameraSettings::setSource(folder.string());
  }
  void launchAndOpenTheScanner(support::ComposedApplication& app) {
    app.launch();
    if (app.isTablet()) {
      // The tablet's guide grid has no scan button: the catalogue's footer has.
      ASSERT_TRUE(app.waitFor("Download Guides")) << app.textsForMessage();
      ASSERT_TRUE(app.tap("Download Guides"));
      ASSERT_TRUE(app.waitForScreen("StoreListingViewController")) << app.textsForMessage();
    } else {
      ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    }
    ASSERT_TRUE(app.waitFor("Scan")) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Scan"));
    ASSERT_TRUE(app.waitForScreen("ScannerViewController")) << app.textsForMessage();
  }
};

TEST_P(ScannerJourneyTest, TheScanButtonOpensTheScannerAndAContactCodeShowsTheContact) {
  support::ComposedApplication app(GetParam());
  cameraSees(app, "MECARD:N:Okafor,Ada;TEL:+1 415 555 0134;ORG:Harbour Events;;");
  launchAndOpenTheScanner(app);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(app.shows("Hold a QR code inside the square"));
  std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-" + device + ".png");
  ASSERT_TRUE(app.waitFor("Ada Okafor", 10)) << app.textsForMessage();
  EXPECT_TRUE(app.shows("+1 415 555 0134"));
  EXPECT_FALSE(app.isShowing("ScannerViewController"));
  // A code that was acted on goes on to its contact: the catalog it was opened from stays closed.
  EXPECT_FALSE(app.isShowing("StoreListingViewController"));
  app.passTime(1);
  auto picture = app.capture();
  ASSERT_TRUE(picture);
  support::keepSnapshot(*picture, "scanned-contact-" + device + ".png");
  // The contact screen's status bar reads on the contact screen's own bar.
  EXPECT_GE(statusBarTimeContrast(*picture), 4.5);
}

// Cancel of the scanner opened from the catalog's Scan goes back to the catalog, where the person was.
TEST_P(ScannerJourneyTest, CancelOfTheScannerOpenedFromTheCatalogBringsTheCatalogBack) {
  support::ComposedApplication app(GetParam());
  cameraSees(app, "Gate B opens at nine");
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Download Guides")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Download Guides"));
  ASSERT_TRUE(app.waitForScreen("StoreListingViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Conferences")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Scan"));
  ASSERT_TRUE(app.waitForScreen("ScannerViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.isShowing("StoreListingViewController"));
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("ScannerViewController"); }, 5)) << app.textsForMessage();
  app.passTime(1);
  EXPECT_TRUE(app.isShowing("StoreListingViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Conferences")) << app.textsForMessage();
  std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-cancelled-to-catalog-" + device + ".png");
  // The catalog is the one it was: its own Cancel still closes it.
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("StoreListingViewController"); }, 5)) << app.textsForMessage();
}

// Plain text leads nowhere: the scanner says what it read, goes on scanning, and Cancel still closes it.
TEST_P(ScannerJourneyTest, PlainTextIsShownAsReadAndCancelStillCloses) {
  support::ComposedApplication app(GetParam());
  cameraSees(app, "Gate B opens at nine");
  launchAndOpenTheScanner(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.waitUntil([&] {
    for (const auto& text : app.texts())
      if (text.find("Gate B opens at nine") != std::string::npos) return true;
    return false;
  }, 10)) << app.textsForMessage();
  app.passTime(2);
  EXPECT_TRUE(app.isShowing("ScannerViewController"));
  std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-read-text-" + device + ".png");
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("ScannerViewController"); }, 5)) << app.textsForMessage();
}

// A code without an action is shown as read, the same on a phone and a tablet: under the viewfinder,
// apart from the instruction, with a button that copies it. A Wi-Fi network shows its name and keeps its
// password out of sight; its button copies the password.
TEST_P(ScannerJourneyTest, ACodeWithoutAnActionShowsWhatWasReadAndCopiesIt) {
  struct Case {
    const char* code;
    const char* caption;
    const char* value;
    const char* button;
    const char* copied;
    const char* neverShown;
  };
  const Case cases[] = {
      {"Gate B opens at nine", "Text", "Gate B opens at nine", "Copy", "Gate B opens at nine", "\u201C"},
      {"WIFI:S:Harbour Guest;T:WPA;P:tide-2026;;", "Wi-Fi network", "Harbour Guest", "Copy Password", "tide-2026",
       "tide-2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    support::ComposedApplication app(GetParam());
    cameraSees(app, c.code);
    launchAndOpenTheScanner(app);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app.waitFor(c.value, 10)) << app.textsForMessage();
    app.passTime(1);
    auto scanner = support::shownScreenIn<kestroval::ScannerViewController>(app.window());
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->scannerInstructionLabel()->text(), "Hold a QR code inside the square");
    auto shown = scanner->scannedTextView();
    ASSERT_TRUE(shown && !shown->isHidden());
    EXPECT_EQ(shown->valueLabel()->text(), c.value);
    EXPECT_EQ(shown->captionLabel()->text(), c.caption);
    for (const auto& text : app.texts()) EXPECT_EQ(text.find(c.neverShown), std::string::npos) << text;
    // Whole on the screen and clear of the buttons; under the square on a tablet. A phone has no room for
    // the panel's two rows between the square and the buttons: it rises over the square's lower half.
    const auto frame = shown->convertRectToView(shown->bounds(), nullptr);
    const auto square = scanner->viewFinder()->convertRectToView(scanner->viewFinder()->bounds(), nullptr);
    const auto cancel = scanner->cancelButton()->convertRectToView(scanner->cancelButton()->bounds(), nullptr);
    EXPECT_TRUE(app.window()->bounds().containsRect(frame));
    EXPECT_GE(frame.minY(), app.isTablet() ? square.maxY() : square.midY());
    EXPECT_LE(frame.maxY(), cancel.minY());
    const std::string device = app.isTablet() ? "tablet" : "phone";
    const std::string kind = std::string(c.caption) == "Text" ? "text" : "wifi";
    if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-read-" + kind + "-" + device + ".png");
    ASSERT_TRUE(app.tap(c.button)) << app.textsForMessage();
    EXPECT_EQ(platform::Pasteboard::generalPasteboard().string(), std::optional<std::string>(c.copied));
    EXPECT_TRUE(app.shows("Copied")) << app.textsForMessage();
    EXPECT_TRUE(app.isShowing("ScannerViewController"));
  }
}

// A long code without spaces (an address, a key) is broken over the panel's lines between its characters:
// the lines shown, joined, are exactly what was read, with nothing added where they break.
TEST_P(ScannerJourneyTest, ALongCodeWithoutSpacesShowsExactlyItsCharacters) {
  const std::string code =
      "kv15feryxhrdz9m6y09mr8wrerwzgj6f8ntxvhxyrdlm5aahn0t09nl4ujy8624fl6zy54klay937yrnujckpak28lrdjg0eel92ue3gm36"
      "kcwf9tfwwqltsjqf6h5graeeeex7ervydu284rxqfxh";
  support::ComposedApplication app(GetParam());
  // Finer modules than the other codes': a code this long at their size is not read whole on a tablet.
  cameraSees(app, code, 3);
  launchAndOpenTheScanner(app);
  if (HasFatalFailure()) return;
  auto scanner = support::shownScreenIn<kestroval::ScannerViewController>(app.window());
  ASSERT_TRUE(scanner);
  auto shown = scanner->scannedTextView();
  ASSERT_TRUE(app.waitUntil([&] { return shown && !shown->isHidden() && shown->valueLabel()->text() == code; }, 10))
      << app.textsForMessage();
  app.passTime(1);
  const auto lines = shown->valueLabel()->shownLines();
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const auto& line : lines) joined += line;
  EXPECT_EQ(joined, code);
  const std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-long-code-" + device + ".png");
  ASSERT_TRUE(app.tap("Copy")) << app.textsForMessage();
  EXPECT_EQ(platform::Pasteboard::generalPasteboard().string(), std::optional<std::string>(code));
}

// A scanned address far longer than a screen holds asks "Open …?" in an alert that stays on the screen:
// its message scrolls inside it, and its Cancel shows, is tapped as a person taps it, and closes it.
TEST_P(ScannerJourneyTest, AnAddressLongerThanTheScreenAsksInAnAlertWhoseCancelShowsAndClosesIt) {
  std::string url = "https://harbour.example/tickets/";
  const std::string pattern = "k7x2q9mfw4";
  while (url.size() < 1199) url += pattern[url.size() % pattern.size()];
  support::ComposedApplication app(GetParam());
  // A code this long is more than a picture of the camera holds readably: it comes from the capture
  // itself, after a short one read by the camera.
  cameraSees(app, "Gate B opens at nine");
  launchAndOpenTheScanner(app);
  if (HasFatalFailure()) return;
  auto scanner = support::shownScreenIn<kestroval::ScannerViewController>(app.window());
  ASSERT_TRUE(scanner);
  ASSERT_TRUE(app.waitUntil([&] { return scanner->scannedTextView() && !scanner->scannedTextView()->isHidden(); }, 10))
      << app.textsForMessage();
  app.passTime(1);
  ASSERT_TRUE(scanner->isCapturing());
  scanner->captureResult(*scanner->capture(), platform::CaptureResult{url});
  ASSERT_TRUE(app.waitUntil([] { return platform::AlertView::visibleAlertView() != nullptr; }, 10))
      << app.textsForMessage();
  auto alert = platform::AlertView::visibleAlertView();
  EXPECT_EQ(alert->message(), "Open " + url + "?");
  app.passTime(1);
  EXPECT_TRUE(app.window()->bounds().containsRect(alert->panelFrame()));
  const std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-long-address-" + device + ".png");
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([] { return platform::AlertView::visibleAlertView() == nullptr; }, 5))
      << app.textsForMessage();
  EXPECT_FALSE(alert->isVisible());
}

// How tall a text is at a width, wrapped in the label's own font.
double wrappedHeight(const platform::Label& label, double width) {
  auto probe = platform::Label::create();
  probe->setFont(label.font());
  probe->setNumberOfLines(0);
  probe->setLineBreakMode(platform::LineBreakMode::WordWrap);
  probe->setText(label.text());
  return probe->sizeThatFits({width, 100000}).height;
}

// A text code is shown whole, wrapped, the same on a phone and a tablet: a short one and one of 105
// characters fit the panel without scrolling, a far longer one fills the panel to its bound and scrolls.
// The square, the panel and Cancel stand in one centred column, the panel clear of Cancel.
TEST_P(ScannerJourneyTest, ATextCodeIsShownWholeInAPanelAlignedWithTheSquareAndCancel) {
  const std::string longText =
      "Welcome to the harbour! Registration opens at eight in hall A; lunch is served on the upper deck.";
  ASSERT_EQ(std::string("Registration for the workshop closes at noon: bring a laptop, a charger and the code sent by email today.").size(), 105u);
  std::string veryLong;
  for (int i = 0; i < 8; ++i) veryLong += longText + " ";
  struct Case {
    std::string code;
    bool scrolls;
    const char* name;
  };
  const Case cases[] = {
      {"Meet me at booth 104 at three", false, "short"},
      {"Registration for the workshop closes at noon: bring a laptop, a charger and the code sent by email today.", false,
       "105"},
      {veryLong.substr(0, veryLong.size() - 1), true, "long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::ComposedApplication app(GetParam());
    // A code longer than a picture of the camera holds readably comes from the capture itself, after a
    // short one read by the camera.
    cameraSees(app, c.scrolls ? cases[0].code : c.code);
    launchAndOpenTheScanner(app);
    if (HasFatalFailure()) return;
    auto scanner = support::shownScreenIn<kestroval::ScannerViewController>(app.window());
    ASSERT_TRUE(scanner);
    auto shown = scanner->scannedTextView();
    ASSERT_TRUE(app.waitUntil([&] { return shown && !shown->isHidden(); }, 10)) << app.textsForMessage();
    app.passTime(1);
    if (c.scrolls) {
      ASSERT_TRUE(scanner->isCapturing());
      scanner->captureResult(*scanner->capture(), platform::CaptureResult{c.code});
      ASSERT_TRUE(app.waitUntil([&] { return shown->valueLabel()->text() == c.code; }, 10)) << app.textsForMessage();
      app.passTime(1);
    }
    auto value = shown->valueLabel();
    EXPECT_EQ(value->text(), c.code);
    // Laid out whole at its width, and every line of it inside the part that shows unless it scrolls.
    const double need = wrappedHeight(*value, value->bounds().size.width);
    EXPECT_GE(value->bounds().size.height + 0.5, need);
    auto scroll = shown->valueScrollView();
    EXPECT_TRUE(value->isDescendantOfView(scroll.get()));
    if (c.scrolls) {
      EXPECT_DOUBLE_EQ(shown->frame().size.height, kestroval::ScannedTextView::kMaximumHeight);
      EXPECT_GT(scroll->contentSize().height, scroll->bounds().size.height);
      EXPECT_FALSE(shown->scrollBar()->isHidden());
    } else {
      EXPECT_LE(need, scroll->bounds().size.height + 0.5);
      EXPECT_TRUE(shown->scrollBar()->isHidden());
    }
    const auto panel = shown->convertRectToView(shown->bounds(), nullptr);
    const auto square = scanner->viewFinder()->convertRectToView(scanner->viewFinder()->bounds(), nullptr);
    const auto cancel = scanner->cancelButton()->convertRectToView(scanner->cancelButton()->bounds(), nullptr);
    EXPECT_TRUE(app.window()->bounds().containsRect(panel));
    EXPECT_LE(panel.maxY(), cancel.minY());
    EXPECT_NEAR(panel.midX(), square.midX(), 1);
    EXPECT_NEAR(panel.size.width, std::min(square.size.width, app.window()->bounds().size.width - 40), 1);
    // The buttons' row spans the panel's width: Cancel from its left edge, the light (when the camera has
    // one) or Cancel itself to its right edge.
    auto torch = scanner->torchButton();
    const auto right = torch && torch->superview() ? torch->convertRectToView(torch->bounds(), nullptr) : cancel;
    EXPECT_NEAR(cancel.minX(), panel.minX(), 1);
    EXPECT_NEAR(right.maxX(), panel.maxX(), 1);
    const std::string device = app.isTablet() ? "tablet" : "phone";
    if (auto picture = app.capture()) support::keepSnapshot(*picture, "scanner-text-" + std::string(c.name) + "-" + device + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, ScannerJourneyTest,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
