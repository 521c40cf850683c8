#include "demo-guides/DemoCameraFrames.h"

#include <string>
#include <system_error>
#include <vector>

#include "demo-guides/DemoGuides.h"
#include "platform/media/QRFrameWriter.h"

namespace demoguides {

bool writeDemoCameraFrames(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto& guide = demoGuides().front();
  const std::vector<std::pair<std::string, std::string>> frames = {
      {"01-guide-link.png", "kestroval://guide/" + std::to_string(guide.guideId) + "/"},
      {"02-contact.png",
       "MECARD:N:Okafor,Ada;TEL:+1 415 555 0134;EMAIL:ada.okafor@example.org;ADR:200 Harbour Way\\, Suite 4\\;"
       "San Francisco;ORG:Harbour Events;TIL:Programme lead;URL:https\\://example.org/ada;;"},
      {"03-web-page.png", "https://example.org/programme"},
      {"04-phone.png", "tel:+1 415 555 0100"},
      {"05-place.png", "geo:37.7793,-122.4193"},
      {"06-email.png", "MATMSG:TO:info@example.org;SUB:Question about the programme;BODY:Hello,;;"},
  };
  for (const auto& [name, text] : frames) {
    int module = 8;
    int side = platform::QRFrameWriter::sideOfCode(text, module);
    while (side > 640 && module > 3) side = platform::QRFrameWriter::sideOfCode(text, --module);
    auto frame = platform::QRFrameWriter::frameWithCodes(1280, 720, {{text, (1280 - side) / 2, (720 - side) / 2, module}});
    if (!platform::QRFrameWriter::writePNG(frame, folder / name)) return false;
  }
  return true;
}

}  // namespace demoguides
