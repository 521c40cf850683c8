#pragma once
// The demo guides: complete guide bundles made from code, the same bytes on every run, for the fake
// service to offer (the demo and the tests that go end to end). Each guide has several days of sessions
// in several tracks and rooms in its own time zone, speakers, exhibitors and their categories, a floor
// map, sponsors, menu items for the module words, images, summary.xml and manifest.json.
//
// writeDemoGuides(folder) writes, for each guide, <folder>/<product identifier>.zip (the bundle) and
// <folder>/<product identifier>/ (the same files, for the media base, or the second version for a guide
// that serves one), and <folder>/catalog.json: the
// catalog rows and categories, with the bundle and media paths relative to the folder.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace demoguides {

struct DemoGuide {
  std::string productIdentifier;
  int guideId = 0;
  std::string name;
  std::string timeZone;
  std::string firstDay;  // "yyyy-MM-dd", local to the guide
  int days = 3;
  std::string city, state, venueName, street, zip;
  std::string category;  // the catalog category that lists it
  // Its media base serves a second version (<folder>/<product identifier>-v2/), so that an installed
  // copy updates: the first session moves an hour later, about.html changes, news.html is added and the
  // third sponsor's image is no longer listed.
  bool servesSecondVersion = false;
  std::string redeemCode;  // set for a private guide: reached only by this code, listed in no category
  int minAppVersion = 0;   // the application version code the guide needs
};

// The guides, in catalog order.
const std::vector<DemoGuide>& demoGuides();

// What catalog.json holds, made without writing anything: a service can list the guides before their
// files are there.
nlohmann::json demoCatalog();

// Writes every guide as described above into folder, which is new or empty (a folder the writer makes for
// itself): every file and folder there is created as a new one (a folder never through a link), and
// whatever another program put at its name first is kept aside, never written through. Throws
// std::runtime_error when a file cannot be written.
void writeDemoGuides(const std::filesystem::path& folder);
// One new file of such a folder (platform::ExclusiveFile); throws std::runtime_error when it cannot be
// written.
void writeNewDemoFile(const std::filesystem::path& path, std::string_view text);
// The folder root / relative, each folder below root made in the same way (platform::ExclusiveFile::
// makeFolder); throws std::runtime_error when one cannot be made.
void makeDemoFolder(const std::filesystem::path& root, const std::filesystem::path& relative);
// One guide's files into folder (made when missing, as a folder below its parent), without the zip; version 2 is the second version
// described above.
void writeGuideFolder(const DemoGuide& guide, const std::filesystem::path& folder, int version = 1);

}  // namespace demoguides
