/*
 * Writes both demo folders on one background thread, the camera frames first and then the
 * pictures; a failure in one does not stop the other.
 */
#include "exe/DemoFolders.h"

#include <iostream>

#include "demo-guides/DemoCameraFrames.h"
#include "exe/DemoPictures.h"
#include "platform/foundation/Sandbox.h"

namespace kestroval {

// Destroying a std::thread that is still joinable would terminate the program.
DemoFolders::~DemoFolders() { wait(); }

void DemoFolders::start(std::optional<std::filesystem::path> camera, std::optional<std::filesystem::path> pictures) {
  // Assigning over a running thread would terminate too.
  wait();
  writer_ = std::thread([camera = std::move(camera), pictures = std::move(pictures)] {
    if (camera && !demoguides::writeDemoCameraFrames(*camera))
      std::cerr << "kestroval: cannot write the demo camera frames into " << platform::Sandbox::placeInHome(*camera) << std::endl;
    if (pictures && !DemoPictures::writeInto(*pictures))
      std::cerr << "kestroval: cannot write the demo pictures into " << platform::Sandbox::placeInHome(*pictures) << std::endl;
  });
}

void DemoFolders::wait() {
  if (writer_.joinable()) writer_.join();
}

}  // namespace kestroval
