/*
 * Builds a fixed set of made-up conference guides on disk, together with a catalog that lists
 * them. One table of guides drives it all: the catalog is worked out from it in memory, and each
 * guide becomes a piece of work that fills a folder with database rows, pages, pictures and a
 * manifest, then zips it. The pieces run on threads and share only the target folder and constant
 * tables. Ids of tracks, rooms, speakers and menu items are positions counted from one, so the
 * order of the tables and of the calls matters. The catalog file comes last, once no piece has
 * failed.
 */
#include "demo-guides/DemoGuides.h"
#include "demo-guides/DemoEventDetails.h"
#include "demo-guides/DemoFeeds.h"
#include "demo-guides/DemoFloorPlan.h"
#include "demo-guides/DemoGuideArt.h"
#include "demo-guides/DemoIndoorMaps.h"
#include "demo-guides/DemoModuleIcons.h"
#include "demo-guides/DemoOutdoorMaps.h"
#include "demo-guides/DemoPoiPages.h"
#include "demo-guides/DemoSpeakerPages.h"
#include "demo-guides/DemoSponsorArt.h"
#include "demo-guides/DemoTwitter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "guide-builder/GuideBuilder.h"
#include "guide-builder/ZipWriter.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ExclusiveFile.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace fs = std::filesystem;

namespace demoguides {

namespace {

struct Session {
  const char* title;
  // May repeat in the pool: the speaker of the opening also closes. Compare it as a std::string,
  // since two pointers to equal text need not be equal.
  const char* speaker;
};

// Titles and speakers are made up; each guide takes its sessions from the same pool in its own order.
const std::vector<Session> kSessions = {
    {"Opening Keynote", "Mara Lindqvist"},       {"Designing for Slow Networks", "Tomas Okafor"},
    {"Maps Inside Buildings", "Ines Carvalho"},  {"Offline First in Practice", "Priya Raman"},
    {"Accessible Schedules", "Jonas Weber"},     {"Lightning Talks", "Various Speakers"},
    {"Data Sync Without Tears", "Keiko Tanaka"}, {"Sponsors Showcase", "Luca Bianchi"},
    {"Panel: The Next Five Years", "Amara Nwosu"}, {"Closing Remarks", "Mara Lindqvist"},
    {"Hands-on Workshop", "Sven Aaltonen"},      {"Security for Mobile Guides", "Nadia Haddad"},
};
// A track's id is its position plus one. The schedule events below name tracks by such literal
// ids, so a new track belongs at the end, with its colour at the same position in kTrackColors.
const std::vector<std::string> kTracks = {"Keynotes", "Engineering", "Design", "Community"};
const std::vector<std::string> kTrackColors = {"#C0392B", "#2471A3", "#239B56", "#B9770E"};
// A room's id is its position plus one. The floor plan's list of locations spells out ids 1 to 4,
// so it has to change along with this table.
const std::vector<std::string> kRooms = {"Main Hall", "Room A", "Room B", "Workshop Loft"};
// The guide that shows the indoor maps: a tiled exhibition hall and a floor of meeting rooms.
const char* const kIndoorMapsShowcase = "harbourfest";
// The position decides the booth number, the thumbnail's name and the place on the map, so a
// change of order moves all three together.
const std::vector<std::string> kExhibitors = {"Northwind Labs", "Bluefin Systems", "Copperleaf Studio",
                                              "Juniper Analytics", "Orchard Robotics", "Lantern Audio"};

// Counts in whole days from the calendar date, so month ends and leap years come out right:
// "2026-10-30" and 3 give "2026-11-02". Offset 0 gives the same day. Text without three numbers
// throws.
std::string dayAfter(const std::string& firstDay, int offset) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (std::sscanf(firstDay.c_str(), "%d-%u-%u", &y, &m, &d) != 3) throw std::runtime_error("bad day " + firstDay);
  std::chrono::sys_days day = std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  std::chrono::year_month_day next{day + std::chrono::days{offset}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(next.year()), unsigned(next.month()), unsigned(next.day()));
  return text;
}

// The hour is printed as given and does not carry into the next day: an event that ends past
// midnight needs the next day's date with a small hour.
std::string at(const std::string& day, int hour, int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d:%02d:00", day.c_str(), hour, minute);
  return text;
}

// The texts go into the XML as they stand, so the guide table has to keep markup characters out of
// names and addresses. The last day is firstDay plus days - 1, which for a one-day guide is the
// first day itself.
std::string summaryXML(const DemoGuide& g) {
  std::string lastDay = dayAfter(g.firstDay, g.days - 1);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<guide id=\"" + std::to_string(g.guideId) + "\">\n  <name>" +
         g.name + "</name>\n  <productIdentifier>" + g.productIdentifier + "</productIdentifier>\n  <startDate>" +
         g.firstDay + "T00:00:00</startDate>\n  <endDate>" + lastDay + "T00:00:00</endDate>\n  <timeZone>" + g.timeZone +
         "</timeZone>\n  <minAppVersion-iOS>" + std::to_string(g.minAppVersion) + "</minAppVersion-iOS>\n  <venue id=\"" + std::to_string(g.guideId * 10) +
         "\">\n    <name>" + g.venueName + "</name>\n    <address><street>" + g.street + "</street><city>" + g.city +
         "</city><state>" + g.state + "</state><zipcode>" + g.zip + "</zipcode></address>\n  </venue>\n</guide>\n";
}

// Dates and the venue's id (guideId * 10, so 1010 for guide 101) are derived as in summaryXML and
// have to agree with it. The filter compares dates as text, which works because they are
// zero-padded with the year first: "2026-09-21" passes and "2026-06-03" does not.
nlohmann::json catalogRow(const DemoGuide& g) {
  nlohmann::json row = {{"_id", g.guideId},
          {"name", g.name},
          {"productIdentifier", g.productIdentifier},
          {"startDate", g.firstDay + "T00:00:00"},
          {"endDate", dayAfter(g.firstDay, g.days - 1) + "T00:00:00"},
          {"timeZone", g.timeZone},
          {"minAppVersion-iOS", g.minAppVersion},
          {"icon", "logo.png"},
          {"venue", {{"_id", g.guideId * 10}, {"name", g.venueName}, {"city", g.city}, {"state", g.state}}}};
  // The categories' "Upcoming" filter keeps the guides of the autumn and later.
  if (g.firstDay >= "2026-09-01") row["filterTags"] = {"Upcoming"};
  return row;
}

// A file of a guide's folder, written again where a guide's writer already put one.
void writeText(const fs::path& path, const std::string& text) {
  std::string error;
  if (!platform::AtomicFile::writeFile(path, text, 0644, &error)) throw std::runtime_error(error);
}

// Seat figures of the showcase's events with a seat limit, as the service reports them. Their ids are
// unique across the demo guides, since the service's seat counts are asked for by event id alone.
struct LimitedEvent {
  int number;  // within the guide: the event id is guideId * 1000 + number
  // The registered count goes into the catalog only; the event row in the guide carries the
  // capacity and marks the count as unknown.
  int registered, capacity;
  bool waitlist, requireLogin;
};
// scheduleShowcase pairs these by position with its own lists of three names and three hours. A
// fourth entry here needs a fourth in both, or the loop reads past their ends.
const std::vector<LimitedEvent> kLimitedEvents = {
    {5, 12, 30, true, false},   // open seats
    {6, 20, 20, true, true},    // full, waitlist open, sign-in needed
    {7, 12, 12, false, false},  // full, no waitlist
};

// Guide 101 and number 5 give 101005. Numbers below 1000 keep guides apart, and the regular
// sessions, which count from 1 to days * 8, stay far below this range.
int showcaseId(const DemoGuide& g, int number) { return g.guideId * 1000 + number; }

// Events that show every state of a schedule row and of the add-to-schedule footer: all-day, past
// midnight, in the small hours, over several days, with a seat limit (open, full with a waitlist, full
// without) and clashing with the regular sessions.
std::vector<support::EventRow> scheduleShowcase(const DemoGuide& g) {
  const std::string day1 = g.firstDay;
  const std::string day2 = dayAfter(g.firstDay, 1);
  // At least one day after the first, so the event over several days really spans two even in a
  // one-day guide. There it ends on the day after the guide does.
  const std::string last = dayAfter(g.firstDay, std::max(1, g.days - 1));
  // Fills what the events have in common. The room follows from the number: 5 gives 1 + 5 % 4 = 2,
  // and 8 gives room 1.
  auto row = [&](int number, const char* name, std::string start, std::string end, std::vector<int> tracks) {
    support::EventRow e;
    e.id = showcaseId(g, number);
    e.name = std::string(name);
    e.description = std::string("Part of ") + g.name + ".";
    e.startTime = std::move(start);
    e.endTime = std::move(end);
    e.tracks = std::move(tracks);
    e.locations = {1 + number % int(kRooms.size())};
    e.allowRating = 1;
    return e;
  };
  std::vector<support::EventRow> events;
  auto allDay = row(1, "Registration Desk Open", at(day1, 8, 0), at(day1, 18, 0), {4});
  // The row keeps its 8:00 to 18:00 times beside the flag.
  allDay.allday = 1;
  events.push_back(allDay);
  // The end lies on the second day, so that it comes after the start; 1:00 with the first day's
  // date would come before it.
  events.push_back(row(2, "Harbour Evening Social", at(day1, 21, 0), at(day2, 1, 0), {4}));
  events.push_back(row(3, "Night Owls Meetup", at(day2, 1, 30), at(day2, 2, 30), {4, 2}));
  events.push_back(row(4, "Build Weekend Hackathon", at(day1, 9, 0), at(last, 17, 0), {2, 3, 4}));
  const char* limitedNames[] = {"Hands-on Lab: Offline Maps", "Masterclass: Sync at Scale", "Venue Tour: Behind the Scenes"};
  const int limitedHours[] = {11, 14, 16};
  for (size_t i = 0; i < kLimitedEvents.size(); ++i) {
    const auto& limited = kLimitedEvents[i];
    // Ninety minutes each, on tracks 2, 3 and 4 in turn. The first runs from 11:00 to 12:30 and so
    // overlaps the regular sessions at 11:00 and 12:00.
    auto e = row(limited.number, limitedNames[i], at(day1, limitedHours[i], 0), at(day1, limitedHours[i] + 1, 30), {int(i % 3) + 2});
    e.max_capacity = limited.capacity;
    e.registered_attendees = -1;  // not known until the service is asked
    e.waitlist = limited.waitlist ? 1 : 0;
    e.require_login = limited.requireLogin ? 1 : 0;
    events.push_back(e);
  }
  // Starts inside the 12:00 session and ends inside the 13:00 one, and also meets the first
  // limited event, which lasts until 12:30.
  events.push_back(row(8, "Lunch Roundtable", at(day1, 12, 15), at(day1, 13, 15), {1, 3}));
  return events;
}

// The media folder a guide's catalog row names: the second version's for a guide that serves one.
std::string mediaFolderName(const DemoGuide& g) {
  // The catalog and the writer both take the name from here, so the folder named is the one
  // written.
  return g.servesSecondVersion ? g.productIdentifier + "-v2" : g.productIdentifier;
}

// The category counts from one, as its id in the catalog does; zero means "no picture to write" in
// writeDemoGuides.
std::string categoryPictureName(size_t category) { return "category-" + std::to_string(category) + ".png"; }

// Runs every piece on a fresh thread of its own, a few at once: a quarter of the machine's cores, so that
// the application's first frames, drawn meanwhile, keep theirs. What a thread keeps from one drawing for
// the next (layouts, shapes) never carries from one piece into another, so the bytes do not depend on
// which piece ran where. The first failure is thrown once all are done.
void writeSideBySide(const std::vector<std::function<void()>>& pieces) {
  // hardware_concurrency may return 0 when the number is unknown, and a quarter of fewer than four
  // cores rounds down to 0. Without the lower bound of 1 the first acquire would wait for ever.
  // Sixteen cores give four slots.
  std::counting_semaphore<> slots(std::ptrdiff_t(std::max(1u, std::thread::hardware_concurrency() / 4)));
  std::mutex failureMutex;
  std::exception_ptr failure;
  std::vector<std::thread> threads;
  for (const auto& piece : pieces) {
    // Taken before the thread is made, so this loop waits here and no more threads work at once
    // than there are slots.
    slots.acquire();
    // The pointer to the piece is copied into the thread; the semaphore, mutex and failure are
    // used by reference. All of them outlive the threads because of the joins below.
    threads.emplace_back([&, piece = &piece] {
      // An exception that leaves a thread's function ends the whole program, so each one is caught
      // here and the first is kept for the caller. Later ones are dropped.
      try {
        (*piece)();
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
      // Reached after a failure too. A slot kept by a failed piece would leave the loop above
      // waiting for it.
      slots.release();
    });
  }
  // Every thread has to be joined before the rethrow: the threads use this function's locals, and
  // destroying a joinable std::thread terminates the program. After the joins, failure can be read
  // without the lock.
  for (auto& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

// Built on the first call and kept until the program ends, so references to its elements may be
// handed to threads. The rows fill the fields by position. Their order numbers the categories, by
// first appearance.
const std::vector<DemoGuide>& demoGuides() {
  static const std::vector<DemoGuide> guides = {
      {"harbourfest", 101, "Harbour Tech Festival", "America/Vancouver", "2026-05-12", 3, "Delta", "BC",
       "Harbour Convention Centre", "1 Chisholm St", "V4K 2K9", "Conferences"},
      {"riverside-expo", 102, "Riverside Design Expo", "Europe/Lisbon", "2026-06-03", 4, "Lisbon", "PT",
       "Riverside Pavilion", "Av. Infante D. Henrique 1", "1100-053", "Trade Shows", true},
      {"summit-kyoto", 103, "Kyoto Mobile Summit", "Asia/Tokyo", "2026-09-21", 2, "Kyoto", "JP",
       "Kyoto Garden Hall", "1 Takaragaike", "606-0001", "Conferences"},
      {"lakeside-members", 104, "Lakeside Members Day", "Europe/Zurich", "2026-10-08", 1, "Zurich", "CH",
       "Lakeside Hall", "Seestrasse 1", "8002", "", false, "LAKE 2026 & #1"},
      {"future-forum", 105, "Future Forum", "America/New_York", "2027-02-10", 2, "Salem", "MA",
       "Harbor Forum", "1 Seaport Ln", "01970", "Conferences", false, "", 999},
  };
  return guides;
}

// Rows go to the builder first and are written together; the pages and pictures follow. Each
// file's name is gathered in one list on the way, and the manifest is made from that list at the
// end. A file added here without its name in the list would be absent from the manifest.
void writeGuideFolder(const DemoGuide& g, const fs::path& folder, int version) {
  const bool second = version == 2;
  makeDemoFolder(folder.parent_path(), folder.filename());
  support::GuideBuilder b(folder);
  std::string lastDay = dayAfter(g.firstDay, g.days - 1);
  b.guide({.id = g.guideId,
           .productIdentifier = g.productIdentifier,
           .name = g.name,
           .description = "The official guide of " + g.name + ".",
           .image = "expo-main.png",
           .icon = "logo.png",
           .url = "https://example.org/" + g.productIdentifier,
           .updateDate = at(g.firstDay, 0, 0),
           .startDate = at(g.firstDay, 0, 0),
           .endDate = at(lastDay, 23, 59),
           .timezone = g.timeZone,
           .shortName = g.productIdentifier});
  if (g.productIdentifier == kIndoorMapsShowcase) {
    b.venue(demoOutdoorVenue(g.venueName, g.street, g.city, g.state, g.zip));
  } else {
    b.venue({.name = g.venueName, .street = g.street, .city = g.city, .state = g.state, .zipcode = g.zip});
  }
  // Ids 1 to 4, in the order of the table: 1 is the keynotes track that each day's first session
  // gets.
  for (size_t t = 0; t < kTracks.size(); ++t) b.track({.id = int(t) + 1, .name = kTracks[t], .hexValue = kTrackColors[t]});
  // The showcase guide has real indoor maps; the others one floor picture with a region per room.
  const bool showcase = g.productIdentifier == kIndoorMapsShowcase;
  if (!showcase) {
    for (size_t r = 0; r < kRooms.size(); ++r) {
      // The location, its region and the entry in the map's list share one id, and mapRef names
      // the map with id 1 added below.
      b.location({.id = int(r) + 1, .name = kRooms[r], .mapRef = "1", .locType = "kt-interactive"});
      const DemoFloorRoom place = DemoFloorPlan::room(int(r));
      b.mapRegion({.location_id = int(r) + 1, .map_id = 1, .relative_x = std::to_string(place.x), .relative_y = std::to_string(place.y),
                   .relative_width = std::to_string(place.width), .relative_height = std::to_string(place.height)});
    }
    b.map({.id = 1, .name = "Floor Plan", .image = "floor.png", .width = DemoFloorPlan::kWidth, .height = DemoFloorPlan::kHeight,
           .locations = {1, 2, 3, 4}});
  }

  // The menu links ask for POIs by these category ids, 1 for speakers and 2 for exhibitors, so the
  // numbers have to match there.
  b.poiCategory({.id = 1, .name = "Speakers", .image = "icon_speakers.png"});
  b.poiCategory({.id = 2, .name = "Exhibitors", .image = "icon_exhibitors.png"});
  // The programme: which session of the pool each day's slot holds, its event id, room and hour.
  struct Slot {
    // Day and slot count from zero, event id and room from one. The hour is the start on the
    // guide's own clock.
    int day, slot, eventId, room, hour;
    const Session* session;
  };
  std::vector<Slot> programme;
  // The event id runs on over the days, so a guide of three days has sessions 1 to 24.
  for (int d = 0, eventId = 1; d < g.days; ++d) {
    for (int slot = 0; slot < 8; ++slot, ++eventId) {
      // Eight neighbours in the pool of twelve, so no session repeats within a day. Guide 101
      // starts its first day at 101 % 12 = 5, and its second at 106 % 12 = 10, wrapping round to
      // the pool's start after two sessions.
      const Session& s = kSessions[size_t(d * 5 + slot + g.guideId) % kSessions.size()];
      // Slot 0 starts at 9 and slot 7 at 16. The second version moves event 1 alone from 9 to 10,
      // the change its about page tells of. Rooms repeat after four slots.
      programme.push_back({d, slot, eventId, slot % int(kRooms.size()) + 1, 9 + slot + (second && eventId == 1 ? 1 : 0), &s});
    }
  }
  // The speakers of the pool in its order, those who give a session in this guide.
  std::vector<std::string> speakers;
  for (const auto& s : kSessions) {
    const bool speaks = std::any_of(programme.begin(), programme.end(), [&](const Slot& p) { return std::string(p.session->speaker) == s.speaker; });
    // The search keeps a speaker with two sessions in the pool from getting two pages.
    if (speaks && std::find(speakers.begin(), speakers.end(), s.speaker) == speakers.end()) speakers.push_back(s.speaker);
  }
  // Speakers have to take the first ids: the event loop below works out a speaker's POI id as the
  // position in the list plus one. Exhibitors count on from there.
  int poiId = 1;
  for (const auto& speaker : speakers) {
    std::vector<DemoSpeakerSession> given;
    for (const auto& p : programme) {
      if (p.session->speaker == speaker)
        given.push_back({p.eventId, p.session->title, p.day, p.hour, kRooms[size_t(p.room - 1)]});
    }
    b.poi(demoSpeakerRow({.id = poiId++, .name = speaker, .categories = {1}}, g.guideId, g.name, given));
  }
  // Made before the loop below counts on, while poiId is still the id of the first exhibitor.
  const DemoExhibitorContext exhibitorPages{g.guideId, speakers, kExhibitors, poiId, showcase ? 0 : int(kRooms.size())};
  for (size_t e = 0; e < kExhibitors.size(); ++e) {
    // The showcase gives each exhibitor a booth location of its own, counted up from the first.
    // Elsewhere they share the four rooms: the fifth, with e = 4, is back in room 1.
    int place = showcase ? IndoorMapsPlan::kFirstBoothLocation + int(e) : int(e % kRooms.size()) + 1;
    b.poi(demoExhibitorRow({.id = poiId++, .name = kExhibitors[e], .description = "Booth " + std::to_string(100 + e) + ".",
                            .label = "Booth " + std::to_string(100 + e), .categories = {2}, .locations = {place},
                            .thumbnail = "exhibitor_" + std::to_string(e + 1) + ".png"},
                           e, exhibitorPages));
  }

  for (const auto& p : programme) {
    const Session& s = *p.session;
    // A day's first session is a keynote. The others go round the four tracks, shifted by one each
    // day: slot 3 is on track 4 on the first day and on track 1 on the second.
    const int track = p.slot == 0 ? 1 : 1 + (p.slot + p.day) % int(kTracks.size());
    const std::string day = dayAfter(g.firstDay, p.day);
    support::EventRow session{.id = p.eventId,
                              .name = std::string(s.title),
                              .description = std::string("With ") + s.speaker + ".",
                              .startTime = at(day, p.hour, 0),
                              .endTime = at(day, p.hour, 50),
                              .tracks = {track},
                              .locations = {p.room},
                              .allowRating = 1};
    // The search finds a match because the list was made from this same programme.
    const int speakerPoi = int(std::find(speakers.begin(), speakers.end(), s.speaker) - speakers.begin()) + 1;
    // The last value is the number of regular sessions in the guide, so its 8 has to follow the
    // number of slots in the programme loop.
    addDemoSessionDetails(session, {g.guideId, g.productIdentifier, p.eventId, p.day, p.slot, s.speaker, speakerPoi, p.room,
                                    int(kRooms.size()), g.days * 8});
    b.event(session);
  }

  // Every guide gets these events, not only the one with the indoor maps.
  for (const auto& extra : scheduleShowcase(g)) b.event(extra);

  const std::string guideLink = "kestroval://guide/" + std::to_string(g.guideId) + "/";
  struct Item {
    const char* name;
    const char* image;
    std::string url;
    // The id of the folder item as text, or empty for an item at the top level.
    const char* parent;
    const char* purpose = "";
  };
  // An item's id is its position plus one. "More" is the eighth, which is why the items inside it
  // name "8" as their parent; an item put in before it would shift that id and move them out of
  // the folder.
  std::vector<Item> items = {
      {"Schedule", "icon_schedule", guideLink + "schedule/", ""},
      {"Maps", "icon_maps", guideLink + "maps/?&title=Maps&", ""},
      {"Speakers", "icon_speakers", guideLink + "pois/?category=1&title=Speakers", ""},
      {"Exhibitors", "icon_exhibitors", guideLink + "exhibitors/?category=2&title=Exhibitors", ""},
      {"Notes", "icon_notes", guideLink + "notes/", ""},
      {"Attendees", "icon_attendees", guideLink + "attendees/", ""},
      {"Photos", "icon_photos", guideLink + "photos/?album=1&upload=1&title=Photos&", ""},
      {"More", "icon_folder", guideLink + "folder/", ""},
      {"About", "icon_info", guideLink + "web/?dataSource=about.html&title=About", "8"},
      {"News", "icon_rss", demoFeedLink(guideLink, "harbour-news.xml", "Harbour News"), "8"},
      {"Share", "icon_share", guideLink + "share/", "8"},
      {"To-do", "icon_todo", guideLink + "task/", ""},
      {"Calendar", "icon_calendar", guideLink + "calendar/", ""},
      {"My Schedule", "icon_myschedule", guideLink + "schedule/?filterMode=has_alert&title=My%20Schedule", ""},
      {"Messages", "icon_messages", demoInboxLink(guideLink, 1, "Messages"), "", "Messages"},
      {"Pictures", "icon_pictures", demoFeedLink(guideLink, "festival-pictures.xml", "Festival Pictures"), "8"},
      {"Alerts", "icon_alerts", demoInboxLink(guideLink, 2, "Alerts"), "8", "Messages"},
  };
  // The showcase's outdoor places, listed in the folder (the map search groups POIs under their list).
  if (showcase) items.push_back({"Outdoors", "icon_outdoors", guideLink + "pois/?category=4&title=Outdoors", "8"});
  // Added at the end, so the ids of the shared items are the same in every guide.
  if (showcase) items.push_back({"Twitter", "icon_twitter", demoTwitterLink(guideLink), "8"});
  int itemId = 1;
  for (const auto& item : items) {
    b.menuItem({.id = itemId++, .name = std::string(item.name), .image = std::string(item.image) + ".png",
                .parent_id = std::string(item.parent), .purpose = std::string(item.purpose), .url = item.url});
  }
  if (showcase) b.option("twitterHash", kDemoTwitterHashOption);
  // The second version drops the third sponsor. The same number limits the banner loop below, so
  // rows, pictures and manifest stay in step.
  const int sponsors = second ? 2 : 3;
  for (int s = 1; s <= sponsors; ++s) b.sponsor({.id = s, .image = "sponsor_" + std::to_string(s) + ".png", .weight = std::to_string(s)});
  b.option("shouldLogEvents", "1").option("sharing", "1").option("allowPush", "1").option("minAppVersion-iOS", "0");
  // Notes on the detail pages.
  b.option("allowNotes", "1");
  b.option("allowedDomains", kDemoAllowedDomains);
  if (showcase) b.option("mapRegionColor", "#2E86C1");
  // Names relative to the guide's folder. The steps below add theirs, and the icon loop also looks
  // here to see what is there already.
  std::vector<std::string> files = {"guide.db", "summary.xml", "logo.png", "expo-main.png", "about.html"};
  if (showcase) {
    b.poiCategory({.id = 3, .name = "Services", .image = "icon_info.png"});
    // poiId is now the first id after the exhibitors, and 3 is the category added just above.
    addDemoIndoorMaps(b, folder, kRooms, poiId, 3, files);
    // The 4 is the category the "Outdoors" menu item links to.
    addDemoOutdoorPlaces(b, folder, 500, 4, g.firstDay, files);
  } else {
    files.push_back("floor.png");
  }
  b.write();

  b.writeFile("summary.xml", summaryXML(g));
  b.writeFile("about.html", "<html><body><h1>" + g.name + "</h1><p>" + g.venueName + ", " + g.city + "</p>" +
                                (second ? "<p>The first session now starts an hour later.</p>" : "") + "</body></html>\n");
  if (second) {
    b.writeFile("news.html", "<html><body><h1>News</h1><p>The programme has been updated.</p></body></html>\n");
    files.push_back("news.html");
  }
  writeDemoGuideIcon(folder / "logo.png", g.productIdentifier);
  writeDemoGuideCover(folder / "expo-main.png", g.productIdentifier);
  if (!showcase) writeDemoFloorPlan(folder / "floor.png", g.venueName, kRooms);
  for (const auto& item : items) {
    std::string icon = std::string(item.image) + ".png";
    // An icon already listed is neither drawn nor listed again, so items may share a picture.
    if (std::find(files.begin(), files.end(), icon) != files.end()) continue;
    writeDemoModuleIcon(folder / icon, item.image);
    files.push_back(icon);
  }
  writeDemoSessionPictures(folder, g.days, files);
  for (int s = 1; s <= sponsors; ++s) {
    writeDemoSponsorBanner(folder / ("sponsor_" + std::to_string(s) + ".png"), s);
    files.push_back("sponsor_" + std::to_string(s) + ".png");
  }
  for (size_t e = 0; e < kExhibitors.size(); ++e) {
    // Has to give the same name as the thumbnail in the exhibitor's row.
    std::string thumb = "exhibitor_" + std::to_string(e + 1) + ".png";
    writeDemoExhibitorLogo(folder / thumb, kExhibitors[e], e);
    files.push_back(thumb);
  }
  writeDemoExhibitorPictures(folder, kExhibitors.size(), files);
  writeDemoSpeakerPictures(folder, speakers, files);
  nlohmann::json manifest = {{"guideVersion", version}, {"bundleVersion", 1}, {"files", nlohmann::json::object()}};
  // Each file starts at version 1. A name listed twice does no harm, since it sets the same key
  // again.
  for (const auto& file : files) manifest["files"][file] = 1;
  // Only the database and the about page are raised to 2. The news page is new in this version and
  // so stays at 1.
  if (second) manifest["files"]["guide.db"] = manifest["files"]["about.html"] = 2;
  writeText(folder / "manifest.json", manifest.dump(2) + "\n");
}

// Works from the tables alone and touches no file, so it can be called without any guide written.
nlohmann::json demoCatalog() {
  nlohmann::json catalog = {{"guides", nlohmann::json::array()}, {"categories", nlohmann::json::array()}};
  std::vector<std::string> categories;
  for (const auto& g : demoGuides()) {
    nlohmann::json limited = nlohmann::json::array();
    for (const auto& l : kLimitedEvents) {
      limited.push_back({{"id", showcaseId(g, l.number)}, {"registered_users", l.registered}, {"max_capacity", l.capacity},
                         {"waitlist", l.waitlist}, {"require_login", l.requireLogin}});
    }
    // The bundle is the first version even where the media folder holds the second:
    // riverside-expo.zip stands beside riverside-expo-v2, so an installed guide has something to
    // update to.
    catalog["guides"].push_back({{"row", catalogRow(g)}, {"bundle", g.productIdentifier + ".zip"}, {"media", mediaFolderName(g)},
                                 {"limitedEvents", limited}});
    // A guide with a code carries the code and its summary in its entry and is left out of the
    // categories.
    if (!g.redeemCode.empty()) {
      catalog["guides"].back()["code"] = g.redeemCode;
      catalog["guides"].back()["summary"] = summaryXML(g);
      continue;
    }
    auto found = std::find(categories.begin(), categories.end(), g.category);
    if (found == categories.end()) {
      // Added before its number is taken from the size, so the first category gets 1 in both its
      // id and its picture's name.
      categories.push_back(g.category);
      catalog["categories"].push_back({{"row", {{"id", int(categories.size())}, {"name", g.category},
                                                {"description", "Guides to " + g.category},
                                                {"image", g.productIdentifier + "/" + categoryPictureName(categories.size())},
                                                {"filters", "Upcoming,All"}}},
                                       {"guides", nlohmann::json::array()}});
      // push_back may have moved the vector's storage, which makes the old iterator invalid.
      found = categories.end() - 1;
    }
    // The list of names and the catalog's array grow together, so a position in one is the
    // position in the other.
    catalog["categories"][size_t(found - categories.begin())]["guides"].push_back(g.productIdentifier);
  }
  return catalog;
}

void writeNewDemoFile(const fs::path& path, std::string_view text) {
  std::string error;
  if (!platform::ExclusiveFile::write(path, text, "the demo file " + path.filename().string(), &error))
    throw std::runtime_error(error);
}

void makeDemoFolder(const fs::path& root, const fs::path& relative) {
  std::string error;
  if (!platform::ExclusiveFile::makeFolder(root, relative, "the demo folder " + relative.string(), &error))
    throw std::runtime_error(error);
}

void writeDemoGuides(const fs::path& folder) {
  fs::create_directories(folder);
  // Made before the work starts but written after it, so a failed piece leaves this run without a
  // new catalog.
  const nlohmann::json catalog = demoCatalog();
  // The pieces share nothing but the folder, and their pictures are nearly all the work: they are written
  // side by side.
  std::vector<std::function<void()>> pieces;
  // The pieces may use folder by reference, since writeSideBySide returns or throws only after its
  // threads are joined.
  pieces.push_back([&] { writeDemoTiles(folder / "tiles"); });
  pieces.push_back([&] { writeDemoFeeds(folder, demoGuides()); });
  std::vector<std::string> categories;
  for (const auto& g : demoGuides()) {
    // The category's picture lies in the media folder of its first guide.
    size_t firstOfCategory = 0;
    // This has to number the categories just as demoCatalog does, by first appearance and without
    // the guides that need a code, or the pictures' names would not match the catalog.
    if (g.redeemCode.empty() && std::find(categories.begin(), categories.end(), g.category) == categories.end()) {
      categories.push_back(g.category);
      firstOfCategory = categories.size();
    }
    // firstOfCategory is copied because it ends with this turn of the loop, before the thread may
    // have read it. g refers into the lasting table of guides.
    pieces.push_back([&folder, &g, firstOfCategory] {
      fs::path guideFolder = folder / g.productIdentifier;
      writeGuideFolder(g, guideFolder);
      // Zipped once the folder is complete and before the category's picture is put in, so the
      // bundle holds the guide's own files only. The second version gets no bundle.
      support::ZipWriter::writeFolder(folder / (g.productIdentifier + ".zip"), guideFolder);
      if (g.servesSecondVersion) writeGuideFolder(g, folder / mediaFolderName(g), 2);
      if (firstOfCategory) {
        // Comes last because the media folder has to exist by then; for a guide with a second
        // version that is the folder made just above.
        writeDemoCategoryPicture(folder / mediaFolderName(g) / categoryPictureName(firstOfCategory), g.category);
      }
    });
  }
  writeSideBySide(pieces);
  writeNewDemoFile(folder / "catalog.json", catalog.dump(2) + "\n");
}

}  // namespace demoguides
