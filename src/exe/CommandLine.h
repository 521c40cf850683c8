#pragma once
// The executable's options, read from its arguments. Bad input is refused with one line that says what
// is wrong; nothing is started for it.
//
//   kestroval [--service URL --media URL] [--home DIR] [--pictures DIR] [--tablet] [--scale N]
//             [--camera DEVICE|FOLDER] [--location LAT,LON] [--clock INSTANT]
//             [--headless --tour FILE --out DIR]
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/LocationCoordinate2D.h"

namespace kestroval {

struct CommandLine {
  // Both or neither; each an http or https address ending in "/".
  std::optional<std::string> serviceURL;
  std::optional<std::string> mediaURL;
  std::optional<std::filesystem::path> home;
  // The folder the photo library shows.
  std::optional<std::filesystem::path> pictures;
  bool tablet = false;
  // A V4L2 device or a folder of PNG/JPEG frames the scanner reads codes from.
  std::optional<std::string> camera;
  // Window pixels per screen point; empty for the default of the device.
  std::optional<double> scale;
  // The device's fixed position for "my location" on the maps.
  std::optional<platform::LocationCoordinate2D> location;
  // Where the application's clock starts (seconds since 1970); it runs on at the real pace.
  std::optional<double> clockStart;
  bool headless = false;
  std::optional<std::filesystem::path> tour;
  std::optional<std::filesystem::path> out;
  bool help = false;

  // The options, or the reason they cannot be used in `error`.
  static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string* error);
  static const char* usage();
};

}  // namespace kestroval
