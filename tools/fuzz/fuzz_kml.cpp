// A KML document from a guide file or an allowed web address, read as the outdoor map reads it: any
// bytes give a document or none, and its overlays' pictures are looked for only inside the guide folder.
#include <string>

#include "FuzzFolder.h"
#include "platform/foundation/SafePath.h"
#include "platform/maps/KMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::home() / "Documents" / "expo";
  auto parser = platform::KMLParser::createWithData(std::string(reinterpret_cast<const char*>(data), size), folder);
  if (parser->parseKML()) {
    for (const auto& overlay : parser->overlays()) {
      (void)overlay->boundingMapRect();
      if (overlay->picture() && !platform::isPathWithinFolder(*overlay->picture(), folder)) __builtin_trap();
    }
    for (const auto& point : parser->points()) (void)point->coordinate();
  }
  return 0;
}
