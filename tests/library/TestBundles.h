#pragma once
// Guide bundles for the install tests: a complete one, and ones that break a single rule.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "support/GuideBuilder.h"
#include "support/ZipWriter.h"

namespace librarytest {

// A file's whole contents, or "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct BundleContents {
  std::string productId = "expo";
  int guideId = 7;
  std::string name = "Expo";
  std::string eventName = "Opening";
  bool withGuideDb = true;
  // Listed in the manifest but left out of the archive.
  std::vector<std::string> missingFiles;
  // Extra files in the archive (and the manifest).
  std::vector<support::ZipWriter::File> extraFiles;
};

inline std::string summaryXML(const BundleContents& contents) {
  return "<guide id=\"" + std::to_string(contents.guideId) + "\"><name>" + contents.name + "</name><productIdentifier>" +
         contents.productId + "</productIdentifier><timeZone>America/Los_Angeles</timeZone>"
         "<startDate>2014-05-01T00:00:00</startDate></guide>\n";
}

// Builds the bundle's folder under tmp and zips it to zipPath.
inline std::filesystem::path writeBundle(const std::filesystem::path& zipPath, const BundleContents& contents) {
  auto folder = platform::Sandbox::tmp() / ("bundle-" + contents.productId + "-" + zipPath.stem().string());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  support::GuideBuilder builder(folder);
  builder.guide({.id = contents.guideId, .productIdentifier = contents.productId, .name = contents.name})
      .event({.name = contents.eventName});
  std::vector<std::string> listed = {"summary.xml", "logo.png"};
  if (contents.withGuideDb) builder.write();
  listed.push_back("guide.db");
  builder.writeFile("summary.xml", summaryXML(contents));
  builder.writeFile("logo.png", "not really a png");
  for (const auto& extra : contents.extraFiles) {
    builder.writeFile(extra.name, extra.contents);
    listed.push_back(extra.name);
  }
  for (const auto& missing : contents.missingFiles) listed.push_back(missing);
  builder.writeManifest(listed);
  support::ZipWriter::writeFolder(zipPath, folder);
  std::filesystem::remove_all(folder);
  return zipPath;
}

}  // namespace librarytest
