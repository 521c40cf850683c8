#include "demo-guides/DemoCameraFrames.h"

#include <string>
#include <system_error>
#include <vector>

#include "demo-guides/DemoGuides.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/media/QRFrameWriter.h"
#include "platform/foundation/PrivateFolders.h"

namespace demoguides {

namespace {

// Lists each frame's file and text; kept beside the frames once all of them are written, so that a later
// launch finds them done without encoding six large pictures again.
constexpr const char* kContentsFileName = "contents.txt";

std::vector<std::pair<std::string, std::string>> demoFrames() {
  const auto& guide = demoGuides().front();
  return {
      {"01-guide-link.png", "kestroval://guide/" + std::to_string(guide.guideId) + "/"},
      {"02-contact.png",
       "MECARD:N:Okafor,Ada;TEL:+1 415 555 0134;EMAIL:ada.okafor@example.org;ADR:200 Harbour Way\\, Suite 4\\;"
       "San Francisco;ORG:Harbour Events;TIL:Programme lead;URL:https\\://example.org/ada;;"},
      {"03-web-page.png", "https://example.org/programme"},
      {"04-phone.png", "tel:+1 415 555 0100"},
      {"05-place.png", "geo:37.7793,-122.4193"},
      {"06-email.png", "MATMSG:TO:info@example.org;SUB:Question about the programme;BODY:Hello,;;"},
  };
}

std::string contentsOf(const std::vector<std::pair<std::string, std::string>>& frames) {
  std::string contents;
  for (const auto& [name, text] : frames) contents += name + "\t" + text + "\n";
  return contents;
}

// True when the folder holds exactly these frames from an earlier launch.
bool framesAreWritten(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& frames,
                      const std::string& contents) {
  // Read as every launch starts, while the main thread waits for the demo folders: only a plain file of
  // the user's, a little past the list's own size. Anything else is kept aside, and the frames are
  // written again.
  auto stored = platform::RegularFileAtPlace::read(folder / kContentsFileName, contents.size() + 1,
                                                   "the demo camera's list of frames");
  if (!stored || *stored != contents) return false;
  for (const auto& frame : frames) {
    if (platform::RegularFileAtPlace(folder / frame.first).descriptor() < 0) return false;
  }
  return true;
}

}  // namespace

bool writeDemoCameraFrames(const std::filesystem::path& folder) {
  const auto frames = demoFrames();
  const std::string contents = contentsOf(frames);
  if (framesAreWritten(folder, frames, contents)) return true;
  std::error_code ec;
  platform::PrivateFolders::make(folder);
  std::filesystem::remove(folder / kContentsFileName, ec);
  for (const auto& [name, text] : frames) {
    int module = 8;
    int side = platform::QRFrameWriter::sideOfCode(text, module);
    while (side > 640 && module > 3) side = platform::QRFrameWriter::sideOfCode(text, --module);
    auto frame = platform::QRFrameWriter::frameWithCodes(1280, 720, {{text, (1280 - side) / 2, (720 - side) / 2, module}});
    if (!platform::QRFrameWriter::writePNG(frame, folder / name)) return false;
  }
  // A frame that failed to write leaves no list behind, so the next launch writes them all again.
  return platform::AtomicFile::writeFile(folder / kContentsFileName, contents);
}

}  // namespace demoguides
