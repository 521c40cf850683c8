#pragma once
// What the speakers' pages show in the demo guides: the speaker on stage at the top, their portrait in
// the header row, a few words and the sessions they give, each a link to its page.
#include <filesystem>
#include <string>
#include <vector>

#include "guide-builder/GuideBuilder.h"

namespace demoguides {

struct DemoSpeakerSession {
  int eventId = 0;
  std::string title;
  int day = 0;  // 0 for the first day
  int hour = 0;
  std::string room;
};

// The speaker's row: `row` holds its id, name and category.
support::PoiRow demoSpeakerRow(support::PoiRow row, int guideId, const std::string& guideName,
                               const std::vector<DemoSpeakerSession>& sessions);
// The pictures of the speakers' rows (POI ids 1..n, in this order), written into folder and listed in files.
void writeDemoSpeakerPictures(const std::filesystem::path& folder, const std::vector<std::string>& speakers,
                              std::vector<std::string>& files);

}  // namespace demoguides
