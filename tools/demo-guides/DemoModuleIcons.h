#pragma once
// The demo guides' module icons and the catalog's category pictures, drawn from code (the same bytes on
// every build). A module icon is a rounded tile in the module's own colour with its own white glyph, 114
// pixels square (the home grid's 57 points at scale 2); a category picture is a small scene of its kind
// of event, 112 pixels square (the catalog row's 56 points at scale 2). A name without a drawing is an
// error, never a generic picture.
#include <filesystem>
#include <string>
#include <vector>

namespace demoguides {

struct DemoModuleIconSizes {
  static constexpr int kModuleIconPixels = 114;
  static constexpr int kCategoryPixels = 112;
};

// The icon file names ("icon_schedule", without ".png") that have a drawing, in no particular order.
std::vector<std::string> demoModuleIconNames();
// The catalog categories ("Conferences") that have a picture.
std::vector<std::string> demoCategoryNames();

// Throw std::runtime_error for a name without a drawing or a file that cannot be written.
void writeDemoModuleIcon(const std::filesystem::path& path, const std::string& iconName);
void writeDemoCategoryPicture(const std::filesystem::path& path, const std::string& category);

}  // namespace demoguides
