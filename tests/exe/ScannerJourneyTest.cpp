#include <gtest/gtest.h>

#include "platform/kit/NavigationController.h"
#include "platform/media/CameraSettings.h"
#include "platform/media/QRFrameWriter.h"
#include "support/composed/ComposedApplication.h"

namespace {

class ScannerJourneyTest : public ::testing::TestWithParam<support::ComposedApplication::Device> {
 protected:
  ~ScannerJourneyTest() override { platform::CameraSettings::setSource(""); }
  // A camera that sees one code.
  void cameraSees(support::ComposedApplication& app, const std::string& code) {
    auto folder = app.home() / "camera";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::QRFrameWriter::writePNG(
        platform::QRFrameWriter::frameWithCodes(640, 480, {{code, 160, 80, 6}}), folder / "frame.png"));
    platform::CameraSettings::setSource(folder.string());
  }
};

TEST_P(ScannerJourneyTest, TheScanButtonOpensTheScannerAndAContactCodeShowsTheContact) {
  support::ComposedApplication app(GetParam());
  cameraSees(app, "MECARD:N:Okafor,Ada;TEL:+1 415 555 0134;ORG:Harbour Events;;");
  app.launch();
  ASSERT_TRUE(app.tap("Skip"));
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController"));
  ASSERT_TRUE(app.tap("Scan"));
  ASSERT_TRUE(app.waitForScreen("ScannerViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Ada Okafor", 10)) << app.textsForMessage();
  EXPECT_TRUE(app.shows("+1 415 555 0134"));
  EXPECT_FALSE(app.isShowing("ScannerViewController"));
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, ScannerJourneyTest,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
