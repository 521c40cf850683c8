#pragma once
// The demo's photo library: a few pictures drawn by the application itself (a harbour at dusk, a
// mountain lake, a city at night, a meadow), written once as PNG files into a folder.
#include <filesystem>

namespace kestroval {

class DemoPictures {
 public:
  // Writes the pictures that are missing; false when the folder cannot be written.
  static bool writeInto(const std::filesystem::path& folder);
};

}  // namespace kestroval
