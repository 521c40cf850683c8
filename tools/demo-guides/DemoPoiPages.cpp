/*
 * Fills in an exhibitor's page row and draws the header pictures such rows name. demoExhibitorRow
 * builds the HTML description and the JSON links from the row, its zero-based index and the shared
 * context, then sets pictures and flags. writeDemoExhibitorPictures runs separately over the same
 * indexes. The two agree only because both take file names from headerPictureName, so a row's
 * index must be the exhibitor's position in the list in both calls.
 */
#include "demo-guides/DemoPoiPages.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demoguides {

namespace fs = std::filesystem;

namespace {

// Header pictures by exhibitor: the first a wide booth photo, the third a tall poster; the second has
// none, so its page shows its place on the floor map instead.
std::string headerPictureName(size_t index) {
  // An empty result means no header picture, and both callers test for it. Index 1 and everything
  // from 4 up end there.
  if (index == 0) return "booth_photo_1.png";
  if (index == 2) return "booth_poster_3.png";
  if (index == 3) return "booth_photo_4.png";
  return "";
}

std::string linkTo(int guideId, const char* module, int id) {
  return "kestroval://guide/" + std::to_string(guideId) + "/" + module + "/?id=" + std::to_string(id);
}

// The index gives the booth's web and mail names, so index 2 yields booth102. The speaker link
// always goes to POI 1, the id of the first speaker, and falls back to plain words when the
// context has no speakers.
std::string exhibitorDescription(const support::PoiRow& row, size_t index, const DemoExhibitorContext& c) {
  const std::string name = row.name.value_or("");
  const std::string slug = "booth" + std::to_string(100 + index);
  std::string text = "<p><b>" + name + "</b> shows its newest work at " + row.label.value_or("its booth") +
                     ". Drop by for a live demo, a coffee and a chat with the team.</p>";
  // Only even indexes get this second paragraph, so the pages differ in length.
  if (index % 2 == 0) {
    text += "<p>Our engineers run short walk-throughs every hour on the hour, and the booth stays open during "
            "the evening social. Bring your questions about offline maps, sync and design systems.</p>";
  }
  text += "<p>Meet <a href=\"" + linkTo(c.guideId, "poi", 1) + "\">" + (c.speakers.empty() ? "our speaker" : c.speakers[0]) +
          "</a> at the booth, read more on <a href=\"https://example.org/" + slug + "\">our site</a>, write to "
          "<a href=\"mailto:hello@" + slug + ".example.org\">hello@" + slug + ".example.org</a> or call "
          "<a href=\"tel:+15550100" + std::to_string(index) + "\">+1 555 0100 " + std::to_string(index) + "</a>.</p>";
  return text;
}

// Returns the links as JSON text with two groups, team and neighbours. The exhibitor list must not
// be empty, because its size is a divisor below.
std::string exhibitorLinks(size_t index, const DemoExhibitorContext& c) {
  // Starting from array() makes a group without entries come out as [] and not as null.
  nlohmann::json team = nlohmann::json::array();
  for (size_t s = 0; s < c.speakers.size() && s < 2; ++s) {
    // Takes up to two speakers, starting at the booth's own index and wrapping round. With 3
    // speakers, index 2 picks positions 2 and 0, which are POI ids 3 and 1. With no speakers the
    // loop never runs, so there is no division by zero.
    const size_t speaker = (index + s) % c.speakers.size();
    team.push_back({{"kt_url", linkTo(c.guideId, "poi", int(speaker) + 1)}, {"title", c.speakers[speaker]},
                    {"label", "Speaker"}});
  }
  nlohmann::json neighbours = nlohmann::json::array();
  // Adding the size before subtracting 1 keeps the unsigned sum from going below zero at index 0.
  // With 4 exhibitors, index 0 gives 1 and 3.
  for (size_t n : {index + 1, index + c.exhibitors.size() - 1}) {
    const size_t other = n % c.exhibitors.size();
    // A lone exhibitor wraps round to itself and gets no neighbours.
    if (other == index) continue;
    neighbours.push_back({{"kt_url", linkTo(c.guideId, "poi", c.firstExhibitorId + int(other))},
                          {"title", c.exhibitors[other]},
                          {"label", "Booth " + std::to_string(100 + other)},
                          {"image", "exhibitor_" + std::to_string(other + 1) + ".png"}});
  }
  return nlohmann::json::array({{{"categoryTitle", "Team"}, {"links", team}},
                                {{"categoryTitle", "Neighbouring booths"}, {"links", neighbours}}})
      .dump();
}

// A booth photo: a floor, a back wall with a banner, and a counter; tall posters get a headline block.
void writeBoothPicture(const fs::path& path, double width, double height, int seed) {
  auto context = platform::GraphicsContext::createBitmap(platform::Size{width, height}, 1.0, true);
  // The seed's remainder by 5 gives a tone from 0 to 0.8 that tints wall and banner. Seed 3 gives
  // 0.6, so the wall's red is 0.28.
  const double tone = double(seed % 5) / 5.0;
  context->setFillColor(platform::Color::colorWithRGBA(0.16 + 0.2 * tone, 0.22, 0.36 - 0.1 * tone, 1));
  context->fillRect(platform::Rect(0, 0, width, height));
  context->setFillColor(platform::Color::colorWithRGBA(0.78, 0.74, 0.66, 1));
  context->fillRect(platform::Rect(0, height * 0.72, width, height * 0.28));
  context->setFillColor(platform::Color::colorWithRGBA(0.95, 0.55 + 0.3 * tone, 0.2, 1));
  context->fillRect(platform::Rect(width * 0.12, height * 0.12, width * 0.76, height * 0.18));
  context->setFillColor(platform::Color::colorWithWhite(0.96, 1));
  // The counter spans 0.5 to 0.8 of the height and the floor starts at 0.72, so it has to be
  // painted after the floor to stand on it.
  context->fillRect(platform::Rect(width * 0.3, height * 0.5, width * 0.4, height * 0.3));
  for (int stripe = 0; stripe < 4; ++stripe) {
    context->setFillColor(platform::Color::colorWithWhite(1, 0.25 + 0.15 * stripe));
    context->fillRect(platform::Rect(width * (0.16 + 0.18 * stripe), height * 0.36, width * 0.1, height * 0.08));
  }
  auto image = context->makeImage();
  if (!image || !image->writePNG(path)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Without a header picture, row.image keeps what the caller put there. Index 2 is the one
// exhibitor with rating and to-do switched off. The extra place for index 0 is the next room id,
// wrapping round: of 3 rooms, room 1 adds 2 and room 3 adds 1.
support::PoiRow demoExhibitorRow(support::PoiRow row, size_t index, const DemoExhibitorContext& context) {
  row.description = exhibitorDescription(row, index, context);
  row.links = exhibitorLinks(index, context);
  if (auto picture = headerPictureName(index); !picture.empty()) row.image = picture;
  row.subimage = "exhibitor_" + std::to_string(index + 1) + ".png";
  row.allowRating = index == 2 ? "0" : "1";
  row.addToDo = index == 2 ? "0" : "1";
  // The first booth also has a stand in the next room.
  if (index == 0 && context.roomCount > 1 && !row.locations.empty())
    row.locations.push_back(row.locations.front() % context.roomCount + 1);
  return row;
}

// Poster or photo is decided by the word in the file name, so renaming a picture can change its
// size. A name is listed only after its file was written, since a failed write throws first.
void writeDemoExhibitorPictures(const fs::path& folder, size_t exhibitorCount, std::vector<std::string>& files) {
  for (size_t index = 0; index < exhibitorCount; ++index) {
    const std::string name = headerPictureName(index);
    if (name.empty()) continue;
    const bool poster = name.find("poster") != std::string::npos;
    writeBoothPicture(folder / name, poster ? 300 : 640, poster ? 420 : 300, int(index));
    files.push_back(name);
  }
}

}  // namespace demoguides
