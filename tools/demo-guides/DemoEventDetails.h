#pragma once
// What makes a demo session's page worth opening: a description in HTML with links of every kind the
// page handles (the speaker's and a related session's application links, a web page, mail and a phone
// number), the speaker and the next session as linked objects, a second room for every third session,
// and a picture for each day's first session.
#include <filesystem>
#include <string>
#include <vector>

#include "guide-builder/GuideBuilder.h"

namespace demoguides {

struct DemoSessionContext {
  int guideId = 0;
  std::string productIdentifier;
  int eventId = 0;
  int dayIndex = 0;
  int slot = 0;
  std::string speaker;
  int speakerPoiId = 0;
  int room = 1;
  int roomCount = 1;
  int lastSessionId = 0;
};

void addDemoSessionDetails(support::EventRow& row, const DemoSessionContext& context);
// The pictures the sessions name, written into folder and listed in files.
void writeDemoSessionPictures(const std::filesystem::path& folder, int days, std::vector<std::string>& files);

}  // namespace demoguides
