#include <gtest/gtest.h>

#include "ScannerFixture.h"
#include "platform/foundation/RunLoop.h"
#include "support/GatedCameraSource.h"

namespace peopletest {

namespace {

// The scanner over one camera device whose frames wait at the test's gate: a stop of the capture cannot
// finish before the test opens it.
class ScannerStopTest : public ScannerFixture {
 protected:
  ScannerStopTest() {
    kestroval::ScannerViewController::setCaptureFactory([device = device] {
      return platform::Capture::createWithCameras({std::make_shared<support::GatedCameraSource>(device)});
    });
  }

  static bool waitFor(const std::function<bool()>& condition) { return support::runMainLoopUntil(condition, 30); }

  void closeScanner(std::shared_ptr<kestroval::ScannerViewController>& scanner) {
    main->dismissViewControllerAnimatedCompletion(false);
    support::runMainLoopFor(1);
    std::weak_ptr<kestroval::ScannerViewController> gone = scanner;
    scanner.reset();
    EXPECT_TRUE(gone.expired());
  }

  std::shared_ptr<support::GatedCameraDevice> device = std::make_shared<support::GatedCameraDevice>();
};

TEST_F(ScannerStopTest, ScreenReleasedWhileTheCameraStopsLeavesTheCaptureToEndOnTheMainThread) {
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  ASSERT_TRUE(waitFor([&] { return device->aFrameIsAwaited(); }));
  // A web address waits for its confirmation: the camera stops after the fade and stays stopped (plain
  // text would scan on).
  scan(*scanner, "https://example.org/page");
  closeScanner(scanner);
  EXPECT_EQ(device->closes(), 0);  // the main thread went on while the camera was still stopping
  device->openGate();
  ASSERT_TRUE(waitFor([&] { return device->sourcesEnded() == 1; }));
  EXPECT_EQ(device->opens(), 1);
  EXPECT_EQ(device->closes(), 1);
  EXPECT_EQ(device->sourcesEndedOffTheMainThread(), 0);
}

TEST_F(ScannerStopTest, ClosingDoesNotWaitForTheCameraAndTheNextScannerGetsIt) {
  auto first = openScanner("", false);
  ASSERT_TRUE(first);
  ASSERT_TRUE(waitFor([&] { return device->aFrameIsAwaited(); }));
  closeScanner(first);
  EXPECT_EQ(device->closes(), 0);  // the main thread went on while the camera was still stopping
  auto second = openScanner("", false);
  ASSERT_TRUE(second);
  device->openGate();
  ASSERT_TRUE(waitFor([&] { return device->opens() == 2 || !second->capture()->lastError().empty(); }));
  EXPECT_EQ(second->capture()->lastError(), "");  // not "busy": it opened once the first one let go
  EXPECT_TRUE(second->capture()->running());
  EXPECT_EQ(device->closes(), 1);
  closeScanner(second);
  ASSERT_TRUE(waitFor([&] { return device->sourcesEnded() == 2; }));
  EXPECT_EQ(device->closes(), 2);
  EXPECT_EQ(device->sourcesEndedOffTheMainThread(), 0);
}

}  // namespace

}  // namespace peopletest
