#include "support/OddThingAtPlace.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/foundation/Log.h"

namespace support {

namespace fs = std::filesystem;

const std::string OddThingAtPlace::outsideText = "a file of the user's outside the home";

const std::vector<OddThingAtPlace>& OddThingAtPlace::all() {
  static const std::vector<OddThingAtPlace> kinds = {
      {Kind::NamedPipe, "a named pipe"},
      {Kind::DanglingLink, "a link that leads nowhere"},
      {Kind::LinkToOutsideFile, "a link to a file outside"},
      {Kind::LinkToDevZero, "a link to /dev/zero"},
      {Kind::Folder, "a folder"},
      {Kind::HardLink, "a second name of a file outside"},
  };
  return kinds;
}

const std::vector<OddThingAtPlace>& OddThingAtPlace::allButASecondName() {
  static const std::vector<OddThingAtPlace> kinds = [] {
    std::vector<OddThingAtPlace> others;
    for (const auto& odd : all()) {
      if (odd.kind != Kind::HardLink) others.push_back(odd);
    }
    return others;
  }();
  return kinds;
}

void OddThingAtPlace::putAt(const fs::path& place, const fs::path& outside) const {
  fs::create_directories(place.parent_path());
  if (!fs::exists(outside)) std::ofstream(outside, std::ios::binary) << outsideText;
  switch (kind) {
    case Kind::NamedPipe: ::mkfifo(place.c_str(), 0600); break;
    case Kind::DanglingLink: fs::create_symlink(outside.parent_path() / "nothing-here", place); break;
    case Kind::LinkToOutsideFile: fs::create_symlink(outside, place); break;
    case Kind::LinkToDevZero: fs::create_symlink("/dev/zero", place); break;
    case Kind::Folder: fs::create_directory(place); break;
    case Kind::HardLink: fs::create_hard_link(outside, place); break;
  }
}

void OddThingAtPlace::putInsteadOf(const fs::path& place, const fs::path& outside) const {
  fs::remove(place);
  putAt(place, outside);
}

fs::path OddThingAtPlace::asidePath(const fs::path& place) {
  fs::path aside = place;
  aside += ".not-a-file";
  return aside;
}

bool OddThingAtPlace::isSetAside(const fs::path& place) const {
  std::error_code ec;
  const auto aside = fs::symlink_status(asidePath(place), ec);
  bool right = false;
  switch (kind) {
    case Kind::NamedPipe: right = fs::is_fifo(aside); break;
    case Kind::DanglingLink:
    case Kind::LinkToOutsideFile:
    case Kind::LinkToDevZero: right = fs::is_symlink(aside); break;
    case Kind::Folder: right = fs::is_directory(aside); break;
    case Kind::HardLink: right = fs::is_regular_file(aside) && fs::hard_link_count(asidePath(place), ec) == 2; break;
  }
  const auto left = fs::symlink_status(place, ec);
  const bool leftPlain = !fs::exists(left) || (fs::is_regular_file(left) && fs::hard_link_count(place, ec) == 1);
  return right && leftPlain;
}

bool loggedLine(const std::string& part) {
  const auto lines = platform::Log::breadcrumbs();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string textOfFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace support
