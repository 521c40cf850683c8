/*
 * Derives variant builds from the shipped resource folder: everything is copied as it is except
 * Info.plist, whose empty product identifier and features are filled in as text. writeDemoBuilds
 * does this three times and adds the agreement page last, because each build starts by clearing
 * its folder.
 */
#include "demo-guides/DemoBuilds.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/foundation/Digest.h"

namespace fs = std::filesystem;

namespace demoguides {

namespace {

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush pushes buffered bytes out while the result can still be checked; a failure in the
  // destructor would go unnoticed.
  if (!(out << text) || !out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The shipped Info.plist holds both keys empty; each is written once.
void replaceOnce(std::string& plist, const std::string& from, const std::string& to) {
  // Only the first match is replaced, and text that is not found stops the build with an error.
  auto at = plist.find(from);
  if (at == std::string::npos) throw std::runtime_error("the shipped Info.plist has no " + from);
  plist.replace(at, from.size(), to);
}

constexpr const char* kAgreementPage =
    "<html><body><h1>Demo Agreement</h1><p>The demo guides are made up. Nothing you enter leaves this "
    "computer: the service is the demo service inside the application, which only your account reaches.</p>"
    "</body></html>\n";

}  // namespace

std::string passcodeFeature(const std::string& passcode) {
  // The entry holds the SHA-256 of the passcode in hex, not the passcode.
  return "<key>PasscodeProtection</key><string>" + platform::sha256Hex(passcode) + "</string>";
}

void writeBuildResources(const fs::path& shipped, const fs::path& out, const std::string& productIdentifier,
                         const std::string& features, const fs::path& bundle) {
  std::error_code ec;
  // Clearing the folder keeps an earlier run's bundle.zip out of a build that has none.
  fs::remove_all(out, ec);
  fs::create_directories(out);
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() == "Info.plist") continue;
    fs::copy(entry.path(), out / entry.path().filename(), fs::copy_options::recursive);
  }
  std::string plist = readText(shipped / "Info.plist");
  // The search text includes the line break and tab between key and value, so reformatting the
  // shipped file makes this throw.
  replaceOnce(plist, "<key>KTProductIdentifier</key>\n\t<string></string>",
              "<key>KTProductIdentifier</key><string>" + productIdentifier + "</string>");
  replaceOnce(plist, "<key>KTFeatures</key>\n\t<dict/>", "<key>KTFeatures</key><dict>" + features + "</dict>");
  writeText(out / "Info.plist", plist);
  if (!bundle.empty()) fs::copy_file(bundle, out / "bundle.zip", fs::copy_options::overwrite_existing);
}

void writeDemoBuilds(const fs::path& shipped, const fs::path& demoGuides, const fs::path& out) {
  writeBuildResources(shipped, out / "passcode", "harbourfest", passcodeFeature(kDemoPasscode),
                      demoGuides / "harbourfest.zip");
  writeBuildResources(shipped, out / "single", "summit-kyoto", "", demoGuides / "summit-kyoto.zip");
  writeBuildResources(shipped, out / "agreement", "", "<key>AgreementURL</key><string>agreement.html</string>");
  writeText(out / "agreement" / "agreement.html", kAgreementPage);
}

}  // namespace demoguides
