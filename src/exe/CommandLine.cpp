/*
 * Reads the argument list in one pass from left to right, then checks the rules that tie options
 * together. Each value is checked as it is read, so the first bad argument ends the parse with its
 * reason. The pairs are checked only after the loop, which lets the options come in any order.
 * When an option is repeated, its last value counts.
 */
#include "exe/CommandLine.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/InternetDate.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/maps/PositionSource.h"

namespace kestroval {

namespace {

// An http or https address with a host, ending in "/" (API paths are added to it).
std::optional<std::string> serviceAddressFrom(const std::string& text) {
  platform::URL url(text);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().empty()) return std::nullopt;
  // Request paths are appended to it.
  if (!url.query().empty() || text.find('#') != std::string::npos) return std::nullopt;
  return text.back() == '/' ? text : text + "/";
}

}  // namespace

// The text is fixed and not built from the parser, so an option added to parse() needs its own
// line here.
const char* CommandLine::usage() {
  return "usage: kestroval [--service URL --media URL] [--home DIR] [--pictures DIR] [--tablet] [--scale N]\n"
         "                 [--camera DEVICE|FOLDER] [--location LAT,LON] [--clock INSTANT]\n"
         "                 [--headless --tour FILE --out DIR]\n"
         "  --service URL   the service's root address (http or https); with --media\n"
         "  --media URL     the media base address (http or https); with --service\n"
         "                  without both, the demo service starts inside the application\n"
         "  --home DIR      the application's home (default $XDG_DATA_HOME/kestroval)\n"
         "  --pictures DIR  the photo library: a folder of PNG and JPEG pictures (default: the demo's)\n"
         "  --tablet        a tablet's screen instead of a phone's\n"
         "  --scale N       window pixels per screen point\n"
         "  --camera PATH   the scanner's camera: a V4L2 device (/dev/video0) or a folder of\n"
         "                  PNG/JPEG frames (default: the machine's cameras, else demo frames)\n"
         "  --location LAT,LON  the device's position for \"my location\" on the maps (default: none)\n"
         "  --clock INSTANT the application's clock starts at INSTANT (2026-05-13T03:48:30Z; an offset\n"
         "                  or Z is required) and runs on at the real pace (default: the system clock)\n"
         "  --headless      no window: follow the tour in FILE, write snapshots into DIR\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments, std::string* error) {
  CommandLine line;
  // Each refusal goes through here: the reason is stored only when the caller passed somewhere to
  // put it.
  auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    // The reference stays on the option's own name after value() has moved `i`, so the messages
    // below still name the option.
    const std::string& option = arguments[i];
    // Takes the next argument and steps `i` over it, so the loop does not read it as an option. It
    // may begin with "-", as a southern latitude does. A missing or empty one gives nothing and
    // leaves `i` where it is.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return std::nullopt;
      return arguments[++i];
    };
    if (option == "--help" || option == "-h") {
      line.help = true;
    } else if (option == "--tablet") {
      line.tablet = true;
    } else if (option == "--headless") {
      line.headless = true;
    } else if (option == "--service" || option == "--media") {
      auto text = value();
      if (!text) return fail(option + " needs an address");
      auto address = serviceAddressFrom(*text);
      if (!address) return fail(option + " '" + *text + "' is not an http or https address");
      (option == "--service" ? line.serviceURL : line.mediaURL) = *address;
    } else if (option == "--home" || option == "--tour" || option == "--out" || option == "--pictures") {
      // The path is kept as given: whether it exists or can be written is not looked at here.
      auto text = value();
      if (!text) return fail(option + " needs a path");
      (option == "--home" ? line.home : option == "--tour" ? line.tour : option == "--pictures" ? line.pictures : line.out) =
          std::filesystem::path(*text);
    } else if (option == "--camera") {
      auto text = value();
      if (!text) return fail("--camera needs a device or a folder");
      line.camera = *text;
    } else if (option == "--location") {
      auto text = value();
      // A missing value and one that cannot be parsed both end up empty, and share one message.
      auto at = text ? platform::PositionSource::parsePosition(*text) : std::nullopt;
      if (!at) return fail("--location needs LAT,LON (latitude within ±90, longitude within ±180)");
      line.location = *at;
    } else if (option == "--clock") {
      // The search for a sign starts at index 19, just past the seconds of "2026-05-13T03:48:30",
      // so the hyphens in the date are not taken for an offset.
      auto text = value();
      // A time without its offset would mean another instant on every machine.
      auto at = text && (text->back() == 'Z' || text->find_first_of("+-", 19) != std::string::npos)
                    ? platform::dateFromISO8601(*text, platform::TimeZone::gmt())
                    : std::nullopt;
      if (!at) return fail("--clock needs an instant like 2026-05-13T03:48:30Z (with Z or an offset)");
      line.clockStart = at->timeIntervalSince1970();
    } else if (option == "--scale") {
      auto text = value();
      char* end = nullptr;
      double scale = text ? std::strtod(text->c_str(), &end) : 0;
      // "2x" is refused because strtod stops at the "x", and "abc" because it reads nothing. The
      // finite check is needed for "nan", which neither range comparison would catch.
      if (!text || end == text->c_str() || *end != '\0' || !std::isfinite(scale) || scale <= 0 || scale > 8)
        return fail("--scale needs a number above 0 and at most 8");
      line.scale = scale;
    } else {
      return fail("unknown option '" + option + "' (--help lists them)");
    }
  }
  // Help comes before the pair rules, so "--help --tour FILE" still gets the usage text; an
  // unknown option beside it was already refused in the loop.
  if (line.help) return line;
  // The two differ only when exactly one address was given.
  if (line.serviceURL.has_value() != line.mediaURL.has_value()) return fail("--service and --media go together");
  if (line.headless && (!line.tour || !line.out)) return fail("--headless needs --tour FILE and --out DIR");
  if (!line.headless && (line.tour || line.out)) return fail("--tour and --out need --headless");
  return line;
}

}  // namespace kestroval
