#pragma once
// The demo camera: a folder of 1280×720 frames holding QR codes of each kind a visitor may meet (a link
// into the first demo guide, a contact card, a web page, a telephone number, a place, an e-mail), for
// machines without a camera. The scanner reads the first frame's code first.
#include <filesystem>

namespace demoguides {

// Writes the frames into folder (made when missing), unless an earlier call wrote these same frames there;
// false when one could not be written.
bool writeDemoCameraFrames(const std::filesystem::path& folder);

}  // namespace demoguides
