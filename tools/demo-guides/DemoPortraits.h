#pragma once
// The demo's people as pictures: a head-and-shoulders portrait of a made-up person, told apart by the
// colours, hair and glasses its name chooses (the same name gives the same picture on every build), and a
// stage picture of a speaker for the top of the speaker's page. A name of several people ("Various
// Speakers") draws three of them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace demoguides {

// A square portrait of `pixels` on each side; throws std::runtime_error when the file cannot be written.
void writeDemoPortrait(const std::filesystem::path& path, const std::string& name, int pixels);
// The same portrait as PNG bytes.
std::vector<uint8_t> demoPortraitPNG(const std::string& name, int pixels);
// The speaker on a lit stage, wider than high.
void writeDemoSpeakerStage(const std::filesystem::path& path, const std::string& name, platform::Size size);

}  // namespace demoguides
