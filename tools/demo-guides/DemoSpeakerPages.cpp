/*
 * Completes a speaker's row with text, session links and picture names, and draws the pictures to
 * match. The row and the files meet only through portraitName and stageName, which build a name
 * from the POI id. Rows use row.id while the writer counts ids from 1 in list order, so the ids
 * must follow the list or a page shows someone else's picture.
 */
#include "demo-guides/DemoSpeakerPages.h"

#include <nlohmann/json.hpp>

#include "demo-guides/DemoPortraits.h"

namespace demoguides {

namespace {

std::string portraitName(int poiId) { return "speaker_" + std::to_string(poiId) + ".png"; }
std::string stageName(int poiId) { return "speaker_stage_" + std::to_string(poiId) + ".png"; }

// Days are stored from 0 but shown from 1, and the hour isn't padded: day 1, hour 9 in the Main
// Hall reads "Day 2, 9:00, Main Hall".
std::string sessionWhen(const DemoSpeakerSession& s) {
  return "Day " + std::to_string(s.day + 1) + ", " + std::to_string(s.hour) + ":00, " + s.room;
}

}  // namespace

support::PoiRow demoSpeakerRow(support::PoiRow row, int guideId, const std::string& guideName,
                               const std::vector<DemoSpeakerSession>& sessions) {
  const std::string name = row.name.value_or("");
  const std::string guideLink = "kestroval://guide/" + std::to_string(guideId) + "/";
  std::string text = "<p><b>" + name + "</b> speaks at " + guideName + ".";
  // Without sessions this sentence is left out; otherwise its wording follows whether there is one
  // or several.
  if (!sessions.empty()) {
    text += " Find " + std::string(sessions.size() == 1 ? "the session" : "the sessions") + " below, star " +
            (sessions.size() == 1 ? "it" : "them") + " for your schedule, and come early for a good seat.";
  }
  text += "</p><p>Questions after a talk are welcome at the speakers' corner by the Main Hall.</p>";
  row.description = text;
  nlohmann::json links = nlohmann::json::array();
  for (const auto& s : sessions) {
    links.push_back({{"kt_url", guideLink + "event/?id=" + std::to_string(s.eventId)}, {"title", s.title},
                     {"label", sessionWhen(s)}});
  }
  // With no sessions, row.links stays as the caller passed it, so no empty heading is added. The
  // explicit array() keeps the single group inside a list.
  if (!links.empty()) row.links = nlohmann::json::array({{{"categoryTitle", "Sessions"}, {"links", links}}}).dump();
  row.image = stageName(row.id);
  row.subimage = portraitName(row.id);
  row.allowRating = "1";
  return row;
}

void writeDemoSpeakerPictures(const std::filesystem::path& folder, const std::vector<std::string>& speakers,
                              std::vector<std::string>& files) {
  for (size_t i = 0; i < speakers.size(); ++i) {
    const int poiId = int(i) + 1;
    // The header row shows the portrait at 60 points under its round frame, read at scale 2.
    writeDemoPortrait(folder / portraitName(poiId), speakers[i], 120);
    writeDemoSpeakerStage(folder / stageName(poiId), speakers[i], {640, 300});
    // Both names are added only once both files exist, because a failed write throws before this.
    files.push_back(portraitName(poiId));
    files.push_back(stageName(poiId));
  }
}

}  // namespace demoguides
