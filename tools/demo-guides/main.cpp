// Writes the demo guides (bundles, their files and catalog.json) into a folder.
// Usage: kestroval-demo-guides <folder>
#include <exception>
#include <iostream>

#include "demo-guides/DemoGuides.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kestroval-demo-guides <folder>\n";
    return 2;
  }
  try {
    demoguides::writeDemoGuides(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "kestroval-demo-guides: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
