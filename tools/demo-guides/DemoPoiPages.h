#pragma once
// What the exhibitors' pages show in the demo guides: header pictures (a wide booth photo, a tall
// poster, none so that a small map shows), descriptions with links a visitor taps (an application link,
// a web page, mail and telephone), linked speakers and neighbouring booths, a second place for the first
// booth, ratings and to-dos.
#include <filesystem>
#include <string>
#include <vector>

#include "guide-builder/GuideBuilder.h"

namespace demoguides {

struct DemoExhibitorContext {
  int guideId = 0;
  std::vector<std::string> speakers;  // POI ids 1..n, in this order
  std::vector<std::string> exhibitors;
  int firstExhibitorId = 0;
  int roomCount = 0;  // location ids 1..roomCount are rooms; 0 when the guide has other places
};

// The exhibitor's row at `index` made richer; `row` holds its name, label, category, place and thumbnail.
support::PoiRow demoExhibitorRow(support::PoiRow row, size_t index, const DemoExhibitorContext& context);
// The header pictures the rows name, written into folder and listed in files.
void writeDemoExhibitorPictures(const std::filesystem::path& folder, size_t exhibitorCount, std::vector<std::string>& files);

}  // namespace demoguides
