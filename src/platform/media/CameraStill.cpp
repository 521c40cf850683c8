/*
 * Takes a single still by opening the first configured camera, reading one frame and closing it
 * again, and hands that function to the picture picker.
 */
#include "platform/media/CameraStill.h"

#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImagePickerController.h"
#include "platform/media/CameraFrameImage.h"
#include "platform/media/CameraSettings.h"
#include "platform/media/CameraSource.h"

namespace platform {

std::shared_ptr<Image> CameraStill::takePicture() {
  auto cameras = CameraSettings::cameras();
  if (cameras.empty()) return nullptr;
  auto& camera = cameras.front();
  std::string error;
  if (!camera->open(&error)) {
    KT_LOG("Camera: " + error);
    return nullptr;
  }
  auto frame = camera->nextFrame();
  // Closed before the frame is checked, so that a read without a frame also leaves the camera
  // closed.
  camera->close();
  if (!frame || frame->empty()) return nullptr;
  return imageFromCameraFrame(*frame);
}

void CameraStill::installForImagePicker() {
  // An empty function when no camera is listed now; takePicture looks the cameras up again at each
  // call.
  ImagePickerController::setCameraCapture(CameraSettings::cameras().empty() ? ImagePickerController::CameraCapture()
                                                                             : &CameraStill::takePicture);
}

}  // namespace platform
