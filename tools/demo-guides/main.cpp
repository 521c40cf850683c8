// Writes the demo guides (bundles, their files and catalog.json) into a folder, and, given the shipped
// resources, the demo's gated builds (see DemoBuilds.h) into another.
// Usage: kestroval-demo-guides <folder> [<shipped resources> <builds folder>]
#include <exception>
#include <filesystem>
#include <iostream>

#include "demo-guides/DemoBuilds.h"
#include "demo-guides/DemoGuides.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: kestroval-demo-guides <folder> [<shipped resources> <builds folder>]\n";
    return 2;
  }
  try {
    // Written whole on every build: the guides' files are each made anew.
    std::filesystem::remove_all(argv[1]);
    demoguides::writeDemoGuides(argv[1]);
    if (argc == 4) demoguides::writeDemoBuilds(argv[2], argv[1], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "kestroval-demo-guides: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
