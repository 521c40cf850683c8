#pragma once
// The demo's sponsor banners (640 x 100 pixels: the home's 320 x 50 point banner at scale 2) and its
// exhibitors' logos (120 pixels square), drawn from code: a brand colour, a mark and the name, the same
// bytes on every build.
#include <filesystem>
#include <string>

namespace demoguides {

// Sponsor s counts from 1; throws std::runtime_error when the file cannot be written.
void writeDemoSponsorBanner(const std::filesystem::path& path, int sponsor);
// The logo of the exhibitor of that name, the index choosing its colour and mark.
void writeDemoExhibitorLogo(const std::filesystem::path& path, const std::string& name, size_t index);

}  // namespace demoguides
