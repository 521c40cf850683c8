// Writes the gallery's pages as PNG files into a folder, so that a person can look at the kit, and makes
// the references the gallery test compares with:
//   kit-gallery tests/gallery/references
// Look at every page before committing new references.
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "GalleryPages.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kit-gallery <output folder>\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  // Pages may touch the application's home; keep that away from the person's own.
  auto home = std::filesystem::temp_directory_path() / ("kit-gallery-" + std::to_string(::getpid()));
  platform::Sandbox::setHome(home);
  gallery::drawingConditions();
  for (const auto& name : gallery::pageNames()) {
    auto image = gallery::drawPage(name);
    auto file = out / (name + ".png");
    if (!image || !image->writePNG(file)) {
      std::fprintf(stderr, "could not write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  std::filesystem::remove_all(home);
  return 0;
}
