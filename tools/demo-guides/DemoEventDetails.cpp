/*
 * Fills in a session row's description, links, picture name and second room, and draws the
 * pictures that the rows name. The two public functions share only the helper that forms the file
 * name, so a row's picture exists once the drawing function has run for enough days. The
 * description and the linked objects find the next session by the same rule, so both lead to the
 * same page.
 */
#include "demo-guides/DemoEventDetails.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demoguides {

namespace {

// Day indexes count from 0 and file names from 1: index 0 gives session_day1.png.
std::string sessionPicture(int dayIndex) { return "session_day" + std::to_string(dayIndex + 1) + ".png"; }

std::string descriptionHTML(const support::EventRow& row, const DemoSessionContext& c) {
  const std::string guideLink = "kestroval://guide/" + std::to_string(c.guideId) + "/";
  // The last session leads back to session 1, so ids are expected to run from 1 to lastSessionId.
  // With 12 sessions, 11 leads to 12 and 12 to 1.
  const int next = c.eventId < c.lastSessionId ? c.eventId + 1 : 1;
  const std::string title = row.name.value_or("This session");
  return "<h2>About this session</h2>"
         "<p>" + title + " brings together what the community has learned this year, with live examples and "
         "plenty of time for questions. Bring a laptop if you want to follow along.</p>"
         "<p>Presented by <a href=\"" + guideLink + "poi/?id=" + std::to_string(c.speakerPoiId) + "\">" + c.speaker +
         "</a>. Continue with the <a href=\"" + guideLink + "event/?id=" + std::to_string(next) + "\">next session</a>.</p>"
         "<h3>Before you come</h3>"
         "<p>Read the <a href=\"https://example.org/" + c.productIdentifier + "/sessions/" + std::to_string(c.eventId) +
         "\">session notes</a> on the festival site. Questions for the speaker can go to "
         "<a href=\"mailto:program@" + c.productIdentifier + ".example\">the programme team</a>; for access needs call "
         "<a href=\"tel:+15550100\">+1 555 0100</a>.</p>";
}

std::string objectLinks(const DemoSessionContext& c) {
  const std::string guideLink = "kestroval://guide/" + std::to_string(c.guideId) + "/";
  const int next = c.eventId < c.lastSessionId ? c.eventId + 1 : 1;
  nlohmann::json groups = nlohmann::json::array();
  groups.push_back({{"categoryTitle", "Speakers"},
                    {"links", {{{"kt_url", guideLink + "poi/?id=" + std::to_string(c.speakerPoiId)}, {"title", c.speaker},
                                {"label", "Speaker"}}}}});
  groups.push_back({{"categoryTitle", "Related Sessions"},
                    {"links", {{{"kt_url", guideLink + "event/?id=" + std::to_string(next)}, {"title", "Next in this room"}}}}});
  return groups.dump();
}

}  // namespace

void addDemoSessionDetails(support::EventRow& row, const DemoSessionContext& c) {
  row.description = descriptionHTML(row, c);
  row.links = objectLinks(c);
  if (c.slot == 0) row.image = sessionPicture(c.dayIndex);
  // Rooms count from 1, so the remainder plus one is the following room, wrapping at the end: room
  // 2 of 4 adds room 3, room 4 adds room 1. With a single room the sum would name the same room
  // again, hence the check.
  if (c.slot % 3 == 2 && c.roomCount > 1) row.locations.push_back(c.room % c.roomCount + 1);
}

void writeDemoSessionPictures(const std::filesystem::path& folder, int days, std::vector<std::string>& files) {
  for (int d = 0; d < days; ++d) {
    const double width = 640, height = 360;
    auto context = platform::GraphicsContext::createBitmap(platform::Size{width, height}, 1.0, true);
    const double hue = 0.15 * d;
    context->setFillColor(platform::Color(0.12 + hue, 0.32, 0.52 - hue / 2, 1));
    context->fillRect(platform::Rect(0, 0, width, height));
    context->setFillColor(platform::Color(0.95, 0.78, 0.32, 1));
    context->beginPath();
    context->addEllipseInRect(platform::Rect(width * 0.62, height * 0.18, 170, 170));
    context->fillPath();
    context->setFillColor(platform::Color(0.1, 0.1, 0.16, 0.85));
    // Each row starts 8 pixels further right; the last seat ends at x 604 and y 340, inside the
    // 640 by 360 picture.
    for (int row = 0; row < 4; ++row)
      for (int seat = 0; seat < 9; ++seat)
        context->fillRect(platform::Rect(40 + seat * 62 + row * 8, 230 + row * 30, 44, 20));
    auto image = context->makeImage();
    const std::string name = sessionPicture(d);
    // The name is listed only after its file is written, so a failure leaves no entry for a
    // missing picture.
    if (!image || !image->writePNG(folder / name)) throw std::runtime_error("cannot write " + name);
    files.push_back(name);
  }
}

}  // namespace demoguides
