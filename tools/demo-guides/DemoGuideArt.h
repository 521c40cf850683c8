#pragma once
// Each demo guide's own pictures, drawn from code (the same bytes on every build): a cover of its place and
// theme ("expo-main.png", the installed guides' card, 304 x 140 points on a phone, drawn at twice that) and
// its icon ("logo.png", read at scale 2: 114 points square in the tablet's grid, smaller in the lists and
// headers). A guide without drawings of its own is an error, never a generic picture.
#include <filesystem>
#include <string>

namespace demoguides {

struct DemoGuideArtSizes {
  static constexpr int kCoverWidth = 640;
  static constexpr int kCoverHeight = 300;
  static constexpr int kIconPixels = 228;
};

// Whether the guide of that product identifier has drawings of its own.
bool hasDemoGuideArt(const std::string& productIdentifier);

// Throw std::runtime_error for a guide without drawings or a file that cannot be written.
void writeDemoGuideCover(const std::filesystem::path& path, const std::string& productIdentifier);
void writeDemoGuideIcon(const std::filesystem::path& path, const std::string& productIdentifier);

}  // namespace demoguides
