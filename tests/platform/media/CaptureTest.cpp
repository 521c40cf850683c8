/*
 * Exercises the capture from its sources to its delegate and preview, along with the camera
 * settings, the picker's still camera and the scan sounds that go with it. Most tests build a
 * capture on a picture folder or a scripted source, then either take single frames on the test's
 * own thread or start the worker. Results are queued for the main run loop, so a test must run
 * that loop before it looks at the delegate or preview. The later tests hold a frame back behind a
 * gate to fix the moment at which a stop, a release or a wait meets the worker.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/media/CameraSettings.h"
#include "platform/media/CameraStill.h"
#include "platform/media/Capture.h"
#include "platform/media/CaptureDelegate.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/PictureFolderSource.h"
#include "platform/media/QRDecoder.h"
#include "platform/media/QRFrameWriter.h"
#include "platform/media/SystemSound.h"
#include "platform/media/V4L2CameraSource.h"
#include "support/GatedCameraSource.h"
#include "support/TempSandbox.h"
#include "support/UnpluggedCameraSource.h"

namespace {

using platform::QRFrameWriter;

// Keeps the texts in the order they arrive. It needs no lock, because results come on the main
// thread, which is also the thread that reads them.
struct RecordingCaptureDelegate : platform::CaptureDelegate {
  std::vector<std::string> texts;
  void captureResult(platform::Capture&, const platform::CaptureResult& result) override { texts.push_back(result.text); }
};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's thread has to be the main one before a capture delivers anything, as the tests
    // run RunLoop::main() themselves to receive it.
    platform::RunLoop::makeCurrentThreadMain();
    folder_ = sandbox_.home() / "frames";
    std::filesystem::create_directories(folder_);
  }
  // Runs what is still queued while the sandbox folder exists, so no leftover work spills into the
  // next test's run loop.
  void TearDown() override { platform::RunLoop::main().runUntilIdle(); }

  // An ASSERT in a helper leaves only the helper: the test fails, but its body goes on. Each code
  // is given as text, x, y and pixels per module.
  void writeFrame(const std::string& name, const std::vector<platform::QRPlacement>& codes) {
    ASSERT_TRUE(QRFrameWriter::writePNG(QRFrameWriter::frameWithCodes(480, 360, codes), folder_ / name));
  }
  std::shared_ptr<platform::Capture> folderCapture() {
    return platform::Capture::createWithCameras({std::make_shared<platform::PictureFolderSource>(folder_, 0)});
  }

  support::TempSandbox sandbox_;
  std::filesystem::path folder_;
};

// The files are written b before a, so the order seen can only come from their names, not from
// when they were made.
TEST_F(CaptureTest, FolderFramesComeInNameOrderAndOverAgainSkippingOtherFiles) {
  writeFrame("b.png", {{"second", 40, 40, 5}});
  writeFrame("a.png", {{"first", 40, 40, 5}});
  std::ofstream(folder_ / "notes.txt") << "not a picture";
  auto capture = folderCapture();
  ASSERT_TRUE(capture->start()) << capture->lastError();
  capture->stop();
  // A source of its own, so that reading begins at the first picture whatever the capture above
  // has already read.
  platform::PictureFolderSource source(folder_, 0);
  std::string error;
  ASSERT_TRUE(source.open(&error));
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    auto frame = source.nextFrame();
    ASSERT_TRUE(frame);
    auto texts = platform::QRDecoder::decode(*frame);
    // A frame without a code adds an empty string, which keeps one entry per frame and shows where
    // in the sequence it was missed.
    seen.push_back(texts.empty() ? "" : texts.front());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(CaptureTest, FirstCodeOfAFrameReachesTheDelegateOnTheMainThread) {
  writeFrame("a.png", {{"one", 10, 10, 4}, {"two", 250, 10, 4}});
  writeFrame("b.png", {});
  auto capture = folderCapture();
  auto delegate = std::make_shared<RecordingCaptureDelegate>();
  capture->setDelegate(delegate);
  std::string error;
  // Without start() there is no worker and nobody opens the camera, so the test opens it and takes
  // each frame by hand, in a known order.
  ASSERT_TRUE(capture->cameras().front()->open(&error));
  // Both codes are returned to the caller, though just one of them is passed on to the delegate.
  EXPECT_EQ(capture->captureOneFrame().size(), 2u);
  EXPECT_TRUE(delegate->texts.empty());  // not before the main thread runs
  EXPECT_TRUE(capture->captureOneFrame().empty());  // a frame without a code costs nothing more
  platform::RunLoop::main().runUntilIdle();
  // The order in which the decoder finds two codes is not fixed, so either may be the first.
  ASSERT_EQ(delegate->texts.size(), 1u);
  EXPECT_TRUE(delegate->texts.front() == "one" || delegate->texts.front() == "two");
}

TEST_F(CaptureTest, RunningWorkerDeliversCodesAndPreviewFrames) {
  writeFrame("a.png", {{"kestroval://scanner/", 60, 40, 6}});
  auto capture = folderCapture();
  auto delegate = std::make_shared<RecordingCaptureDelegate>();
  capture->setDelegate(delegate);
  auto preview = capture->layer();
  preview->setFrame(platform::Rect(0, 0, 320, 240));
  ASSERT_TRUE(capture->start());
  // The worker reads on its own thread; running the main loop here is what lets its results
  // through. The limit ends the wait if none comes.
  EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !delegate->texts.empty(); }, 30));
  // Stopping comes first, so the worker adds no more work while the loop is emptied; the preview's
  // last image may still be in it.
  capture->stop();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->texts.front(), "kestroval://scanner/");
  ASSERT_TRUE(preview->frameImage());
  // 320×240 has the proportions of the 480×360 frame, so nothing is cut and the preview's image
  // has the full width.
  EXPECT_EQ(preview->frameImage()->pixelWidth(), 480);
}

TEST_F(CaptureTest, CropRectangleFollowsThePreviewsAspectFill) {
  auto capture = folderCapture();
  capture->layer()->setFrame(platform::Rect(0, 0, 300, 300));
  capture->setCropRect(platform::Rect(50, 50, 200, 200));
  // A 600×300 frame fills 300×300 at half scale with 150 points cut on either side.
  auto crop = capture->cropInFrame(600, 300);
  // The scale is the larger of 300/600 and 300/300, so 1, and 150 columns are cut on the left. The
  // crop's x of 50 becomes 150 + 50 = 200, while its y and size stay as they are.
  ASSERT_TRUE(crop);
  EXPECT_DOUBLE_EQ(crop->origin.x, 200);
  EXPECT_DOUBLE_EQ(crop->origin.y, 50);
  EXPECT_DOUBLE_EQ(crop->size.width, 200);
  // An empty rectangle takes the crop away, and cropInFrame then returns nothing, not a rectangle
  // of the whole frame.
  capture->setCropRect({});
  EXPECT_FALSE(capture->cropInFrame(600, 300));
}

TEST_F(CaptureTest, SourcesThatCannotDeliverSaySoInASentence) {
  struct Case {
    std::shared_ptr<platform::CameraSource> source;
    std::string expected;
  };
  // A path inside the sandbox, where nothing exists, so the outcome doesn't depend on the devices
  // of the machine. The last case uses folder_ as SetUp leaves it: present but empty.
  auto missingDevice = (sandbox_.home() / "video9").string();
  std::vector<Case> cases = {
      {std::make_shared<platform::V4L2CameraSource>(missingDevice), "There is no camera at " + missingDevice},
      {std::make_shared<platform::PictureFolderSource>(sandbox_.home() / "nowhere"), "There is no picture folder at "},
      {std::make_shared<platform::PictureFolderSource>(folder_), "holds no PNG or JPEG picture"},
  };
  // The messages are searched for a part of the text, because some hold a sandbox path that
  // differs between runs.
  for (const auto& c : cases) {
    auto capture = platform::Capture::createWithCameras({c.source});
    EXPECT_FALSE(capture->start());
    EXPECT_FALSE(capture->running());
    EXPECT_NE(capture->lastError().find(c.expected), std::string::npos) << capture->lastError();
  }
  auto none = platform::Capture::createWithCameras({});
  EXPECT_FALSE(none->start());
  EXPECT_EQ(none->lastError(), "This machine has no camera");
  EXPECT_FALSE(none->hasBack());
}

// Unlike a missing path, this one can be opened, so the refusal has to come from the questions
// asked after opening.
TEST_F(CaptureTest, ADeviceThatIsNotACameraIsRefused) {
  // /dev/null exists but answers no V4L2 question: opened read-only, it is refused, never streamed.
  auto capture = platform::Capture::createWithCameras({std::make_shared<platform::V4L2CameraSource>("/dev/null")});
  EXPECT_FALSE(capture->start());
  EXPECT_EQ(capture->lastError(), "/dev/null is not a camera");
}

// Only the kind of source is checked and none is opened, so /dev/video7 need not exist. The
// setting isn't held by the fixture, so the test clears it at the end.
TEST_F(CaptureTest, SettingChoosesAFolderOrADevice) {
  platform::CameraSettings::setSource(folder_.string());
  auto cameras = platform::CameraSettings::cameras();
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_EQ(cameras.front()->name(), folder_.string());
  EXPECT_TRUE(dynamic_cast<platform::PictureFolderSource*>(cameras.front().get()));
  platform::CameraSettings::setSource("/dev/video7");
  cameras = platform::CameraSettings::cameras();
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_TRUE(dynamic_cast<platform::V4L2CameraSource*>(cameras.front().get()));
  platform::CameraSettings::setSource("");
}

// An ID of 0 stands for no sound: a missing file gives it, and playing it leaves no entry in the
// list of played sounds. The four bytes written to scan.aiff are enough for an ID, so the file's
// content isn't judged when the ID is made.
TEST_F(CaptureTest, SoundsExistOnlyForFilesAndArePlayedById) {
  platform::SystemSound::reset();
  EXPECT_EQ(platform::SystemSound::createSystemSoundID(sandbox_.home() / "missing.aiff"), 0u);
  std::ofstream(sandbox_.home() / "scan.aiff") << "FORM";
  auto id = platform::SystemSound::createSystemSoundID(sandbox_.home() / "scan.aiff");
  ASSERT_NE(id, 0u);
  platform::SystemSound::playSystemSound(id);
  platform::SystemSound::playSystemSound(0);
  EXPECT_EQ(platform::SystemSound::playedSounds(), std::vector<uint32_t>{id});
  platform::SystemSound::reset();
}

}  // namespace

namespace {

// The picture picker's camera is the scanner's camera: the folder the settings name gives its first
// frame as the photo; with no camera named and no device the picker offers none.
TEST_F(CaptureTest, ThePickersCameraTakesAFrameOfTheCameraTheSettingsName) {
  writeFrame("a.png", {{"photo", 40, 40, 5}});
  platform::CameraSettings::setSource(folder_.string());
  platform::CameraStill::installForImagePicker();
  EXPECT_TRUE(platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera));
  auto picture = platform::CameraStill::takePicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelWidth(), 480);
  EXPECT_EQ(picture->pixelHeight(), 360);
  // A folder that holds no picture opens no camera: no photo, and the picker's shot fails.
  std::filesystem::remove(folder_ / "a.png");
  // The picture was removed after the camera was installed, so this shows that the folder is
  // looked at again for each photo.
  EXPECT_FALSE(platform::CameraStill::takePicture());

  // With a real device present the picker could offer that one, so this part runs only on machines
  // without any.
  if (platform::V4L2CameraSource::devicePaths().empty()) {
    platform::CameraSettings::setSource("");
    platform::CameraStill::installForImagePicker();
    EXPECT_FALSE(platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera));
  }
  platform::CameraSettings::setSource("");
  // Takes out the capture function the picker was given, since it would otherwise stay for tests
  // that run later.
  platform::ImagePickerController::setCameraCapture({});
}

}  // namespace

namespace {

// A device that will not open is named with what stands in the way; tests open no real device.
TEST_F(CaptureTest, StopsFromTwoThreadsAtOnceJoinTheWorkerOnceAndCloseTheCameraOnce) {
  // The device is separate from its source and shared with the test, so its counts can still be
  // read after the capture and the source have gone.
  auto device = std::make_shared<support::GatedCameraDevice>();
  auto capture = platform::Capture::createWithCameras({std::make_shared<support::GatedCameraSource>(device)});
  ASSERT_TRUE(capture->start()) << capture->lastError();
  // Waits until the worker is held inside its read, so that the stops below meet a worker that
  // can't finish by itself.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return device->aFrameIsAwaited(); }, 30));
  // Both stoppers reach the worker while it still waits for its frame.
  std::thread first([&] { capture->stop(); });
  std::thread second([&] { capture->stop(); });
  // The gate has to open before the joins: each stop may wait for the worker, and the worker waits
  // for the gate.
  device->openGate();
  first.join();
  second.join();
  EXPECT_FALSE(capture->running());
  EXPECT_EQ(device->closes(), 1);
  capture->stop();  // and later again: nothing more
  EXPECT_EQ(device->closes(), 1);
}

TEST_F(CaptureTest, StoppedInTheBackgroundTheCaptureAndItsPreviewEndOnTheMainThread) {
  auto device = std::make_shared<support::GatedCameraDevice>();
  auto capture = platform::Capture::createWithCameras({std::make_shared<support::GatedCameraSource>(device)});
  // A weak pointer, as a strong one would itself keep the preview alive and make the last check
  // meaningless.
  std::weak_ptr<platform::CapturePreviewView> preview = capture->layer();
  capture->startInBackground();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return device->aFrameIsAwaited(); }, 30));
  capture->stopInBackground();
  capture.reset();  // the owner lets go while the camera is still stopping
  // The gate is still shut, so a count of 0 shows that stopInBackground returned without waiting
  // and that letting go of the capture closed nothing early.
  EXPECT_EQ(device->closes(), 0);
  device->openGate();
  // The main loop must be run here, because the last reference is to be dropped there;
  // sourcesEndedOffTheMainThread would count a source that ended on another thread.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return device->sourcesEnded() == 1; }, 30));
  EXPECT_EQ(device->closes(), 1);
  EXPECT_EQ(device->sourcesEndedOffTheMainThread(), 0);
  EXPECT_TRUE(preview.expired());
}

// As the application ends it waits for the camera thread: a capture let go while stopping has joined its
// worker and closed its camera by then, however long its last frame takes.
TEST_F(CaptureTest, WaitingForTheCameraThreadLeavesNoWorkerRunning) {
  auto device = std::make_shared<support::GatedCameraDevice>();
  auto capture = platform::Capture::createWithCameras({std::make_shared<support::GatedCameraSource>(device)});
  capture->startInBackground();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return device->aFrameIsAwaited(); }, 30));
  capture->stopInBackground();
  capture.reset();
  // The gate needs a thread of its own, since the main one is blocked in waitForCameraThread. The
  // 50 ms make it likely that the wait has begun before the frame arrives.
  std::thread lateFrame([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    device->openGate();
  });
  platform::Capture::waitForCameraThread();
  EXPECT_EQ(device->closes(), 1);
  // A std::thread that is destroyed unjoined ends the program, so it is joined even though its
  // work is done.
  lateFrame.join();
}

struct LostCameraDelegate : platform::CaptureDelegate {
  std::vector<std::string> reasons;
  void captureResult(platform::Capture&, const platform::CaptureResult&) override {}
  void captureLostCamera(platform::Capture&, const std::string& reason) override { reasons.push_back(reason); }
};

// The worker stops reading a camera that went away and says so on the main thread, once; the capture can
// start again when the camera is back.
TEST_F(CaptureTest, ACameraThatGoesAwayEndsTheReadingAndIsReported) {
  auto source = std::make_shared<support::UnpluggedCameraSource>();
  auto capture = platform::Capture::createWithCameras({source});
  auto delegate = std::make_shared<LostCameraDelegate>();
  capture->setDelegate(delegate);
  ASSERT_TRUE(capture->start());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !delegate->reasons.empty(); }, 10));
  // Comparing the whole list checks the wording and also that the loss was reported just once.
  EXPECT_EQ(delegate->reasons, std::vector<std::string>{"The camera /dev/video-unplugged is gone: it was unplugged or switched off"});
  EXPECT_EQ(capture->lastError(), delegate->reasons[0]);
  EXPECT_FALSE(capture->running());
  EXPECT_EQ(source->reads, 3) << "the worker read on after the camera went away";

  // The same source and delegate are used again, and the camera is lost a second time, so a second
  // reason shows that the restarted worker really read.
  ASSERT_TRUE(capture->start());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delegate->reasons.size() == 2; }, 10));
  capture->stop();
}

TEST(V4L2CameraLoss, ErrorsAndHangUpsMeanTheDeviceIsGone) {
  struct Case {
    short events;
    int error;
    bool gone;
  };
  // Each case sets either the poll events or the errno and leaves the other 0, so one sign of loss
  // is enough. EAGAIN and EINTR are passing conditions after which a read can be tried again, so
  // they must not end the capture.
  for (const Case& c : {Case{POLLIN, 0, false}, Case{POLLERR, 0, true}, Case{POLLHUP, 0, true}, Case{POLLNVAL, 0, true},
                        Case{0, ENODEV, true}, Case{0, EIO, true}, Case{0, ENXIO, true}, Case{0, EAGAIN, false},
                        Case{0, EINTR, false}}) {
    SCOPED_TRACE(std::to_string(c.events) + " " + std::to_string(c.error));
    EXPECT_EQ(platform::V4L2CameraSource::deviceIsGone(c.events, c.error), c.gone);
  }
}

TEST(V4L2CameraProblem, EachReasonReadsAsASentence) {
  struct Case {
    int error;
    std::string expected;
  };
  // ENOENT and ENODEV share a sentence, as a device node without a device behind it is no camera
  // either. ENOTTY is what a file that doesn't know the camera's ioctl calls answers, as /dev/null
  // does.
  for (const Case& c : {Case{ENOENT, "There is no camera at /dev/video3"},
                        Case{ENODEV, "There is no camera at /dev/video3"},
                        Case{EBUSY, "The camera /dev/video3 is busy: another program is using it"},
                        Case{EACCES, "The camera /dev/video3 may not be opened by this user"},
                        Case{ENOTTY, "/dev/video3 is not a camera"}}) {
    EXPECT_EQ(platform::V4L2CameraSource::openProblem("/dev/video3", c.error), c.expected);
  }
}

}  // namespace
