#pragma once
// Builds of the application other than the shipped one, for the demo and the tests: a copy of the shipped
// resources whose Info.plist makes a single-guide build of one demo guide (its bundle beside it as
// bundle.zip) and carries chosen "KTFeatures" entries. The application reads them when KESTROVAL_RESOURCES
// names the folder.
//
// writeDemoBuilds writes the demo's builds:
//   <out>/passcode   a single-guide build of Harbour Tech Festival behind the passcode "harbour"
//   <out>/single     a single-guide build of Kyoto Mobile Summit without a passcode
//   <out>/agreement  a multi-guide build that asks the user to accept its agreement (agreement.html) once
#include <filesystem>
#include <string>

namespace demoguides {

// The passcode of the demo's passcode build, and the "KTFeatures" entry that locks a build with it.
inline constexpr const char* kDemoPasscode = "harbour";
std::string passcodeFeature(const std::string& passcode);

// Copies `shipped` to `out` (replaced), with Info.plist naming `productIdentifier` (empty: a multi-guide
// build) and holding `features` (plist text of the entries of "KTFeatures"); `bundle`, when not empty, is
// copied as bundle.zip. Throws std::runtime_error when a file cannot be read or written.
void writeBuildResources(const std::filesystem::path& shipped, const std::filesystem::path& out,
                         const std::string& productIdentifier, const std::string& features,
                         const std::filesystem::path& bundle = {});

// The builds above, from the shipped resources and the demo guides written by writeDemoGuides.
void writeDemoBuilds(const std::filesystem::path& shipped, const std::filesystem::path& demoGuides,
                     const std::filesystem::path& out);

}  // namespace demoguides
