// Opening an event page to its first frame — a 20 KB HTML description and 10 linked objects — beside its
// bare twin: the reads the page makes, as plain sqlite3 statements on one connection to the guide with the
// application database attached (the event, the connections recorded as attending it, its locations, the
// person's schedule item and note of it, the signed-in account), the description's text taken out of its
// markup, and the same texts laid out in plain labels and drawn. Interleaved, the ratio beside each side's time. Goal: the page within 2x of its
// twin and its first frame under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "InterleavedRatio.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/SQLManager.h"
#include "details/DetailsInstaller.h"
#include "details/description/DetailsDescriptionWebView.h"
#include "details/event/EventViewController.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "platform/kit/WebView.h"
#include "schedule/ScheduleInstaller.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kLinks = 10;
constexpr size_t kDescriptionBytes = 20 * 1024;

std::string paragraph(int i) {
  return "<p>Session part " + std::to_string(i) + ": how offline guides keep their schedules, maps and notes in step "
         "with the organiser's changes, with <a href=\"https://example.org/notes/" + std::to_string(i) +
         "\">the notes</a> and <b>live examples</b> from the floor.</p>";
}

std::string descriptionHTML() {
  std::string html = "<h2>About this session</h2>";
  for (int i = 1; html.size() < kDescriptionBytes; ++i) html += paragraph(i);
  return html;
}

// The same words without the markup, as a label would take them.
std::string plainText(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    else if (c == '>') inTag = false;
    else if (!inTag) text += c;
  }
  return text;
}

std::vector<std::string> linkTitles() {
  std::vector<std::string> titles;
  for (int i = 1; i <= kLinks; ++i) titles.push_back("Speaker number " + std::to_string(i));
  return titles;
}

std::string linksJSON() {
  nlohmann::json links = nlohmann::json::array();
  int i = 0;
  for (const auto& title : linkTitles())
    links.push_back({{"kt_url", "kestroval://guide/3/poi/?id=" + std::to_string(++i)}, {"title", title}, {"label", "Speaker"}});
  return nlohmann::json::array({{{"categoryTitle", "Speakers"}, {"links", links}}}).dump();
}

struct EventGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  EventGuide() {
    auto b = support::installedGuide("bench", 3, "Bench Expo", "UTC");
    b.track({.id = 1, .name = "Main"});
    b.option("allowNotes", "1");
    b.event({.id = 1, .name = "Offline guides in practice", .description = descriptionHTML(),
             .startTime = "2026-12-15 09:00:00", .endTime = "2026-12-15 10:00:00", .tracks = {1}, .links = linksJSON(),
             .allowRating = 0});
    b.write();
    kestroval::AppDatabase::prepare(kestroval::LegacyData{});
    kestroval::installSchedule();
    kestroval::installDetails();
    guide.openInstalledGuide("bench", 3);
  }
};

const platform::Size kPhone{320, 568};

void openEventPage() {
  auto screen = kestroval::EventViewController::create();
  screen->setupWithParameters({{"id", "1"}});
  auto view = screen->view();
  view->setFrame(platform::Rect(0, 0, kPhone.width, kPhone.height));
  while (screen->descriptionWebView() && screen->descriptionWebView()->isLoading()) support::pumpMainLoop();
  support::pumpMainLoop();
  view->layoutIfNeeded();
  screen->tableView()->layoutIfNeeded();
  benchmark::DoNotOptimize(view->snapshot(1));
}

// One statement on the open connection, its rows read as text, as the page's store reads each.
size_t bareRead(sqlite3* db, const char* sql, const std::vector<std::string>& arguments) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  for (size_t i = 0; i < arguments.size(); ++i)
    sqlite3_bind_text(statement, static_cast<int>(i + 1), arguments[i].c_str(), -1, SQLITE_TRANSIENT);
  return bench::stepAllRowsReadingText(statement);
}

// The page's reads on one connection: the guide's file with the application database attached.
void bareEventPage(const std::string& guidePath, const std::string& appPath) {
  const std::string guideId = "3";
  sqlite3* db = nullptr;
  sqlite3_open_v2(guidePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  size_t bytes = bareRead(db, "ATTACH DATABASE ? AS appDB", {appPath});
  bytes += bareRead(db, "SELECT * FROM kestroval_event WHERE id = ?", {"1"});
  bytes += bareRead(db,
                    "SELECT c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, c.gender FROM "
                    "appDB.kestroval_event_connection ec JOIN appDB.kestroval_connection c ON c.user_id = ec.user_id "
                    "WHERE ec.event_id = ? AND ec.guide_id = ?",
                    {"1", guideId});
  bytes += bareRead(db,
                    "SELECT l.id, l.guide_id, l.import_id, l.name, l.description, l.image, l.mapRef, l.longitude, "
                    "l.latitude, l.venue_id, l.locType, l.deleted, l.last_updated FROM kestroval_location l JOIN "
                    "kestroval_location_metadata m ON l.id = m.loc_id WHERE m.obj_type = ? AND m.obj_id = ?",
                    {"event", "1"});
  bytes += bareRead(db,
                    "SELECT msi.id, msi.product_identifier, msi.guide_id, msi.edited, msi.received, msi.hidden, "
                    "msi.prior, msi.status FROM appDB.kestroval_tolvane_schedule_item AS msi WHERE msi.guide_id = ? "
                    "AND NOT msi.hidden AND msi.id = ?",
                    {guideId, "1"});
  bytes += bareRead(db,
                    "SELECT guide_id, object_type, object_id, content, last_updated FROM appDB.kestroval_note WHERE "
                    "guide_id = ? AND object_type = ? AND object_id = ?",
                    {guideId, "event", "1"});
  bytes += bareRead(db, "SELECT * FROM appDB.kestroval_user", {});
  sqlite3_close(db);
  benchmark::DoNotOptimize(bytes);

  const std::string text = plainText(descriptionHTML());
  const auto titles = linkTitles();
  auto root = platform::View::create(platform::Rect(0, 0, kPhone.width, kPhone.height));
  double y = 0;
  auto add = [&](const std::string& words, double size) {
    auto label = platform::Label::create(platform::Rect(8, y, kPhone.width - 16, 0));
    label->setNumberOfLines(0);
    label->setFont(platform::Font::fontWithName("HelveticaNeue", size));
    label->setText(words);
    auto fitted = label->sizeThatFits({kPhone.width - 16, 1e6});
    label->setFrame(platform::Rect(8, y, kPhone.width - 16, fitted.height));
    root->addSubview(label);
    y += fitted.height;
  };
  add("Offline guides in practice", 18);
  add("9:00 - 10:00  Tuesday, December 15", 13);
  add(text, 14);
  for (const auto& title : titles) add(title, 15);
  root->layoutIfNeeded();
  benchmark::DoNotOptimize(root->snapshot(1));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  EventGuide g;
  const std::string guidePath = kestroval::SQLManager::sharedSQLManager().sqlPath();
  const std::string appPath = kestroval::SQLManager::sharedSQLManager().appSQLPath();
  bench::printInterleavedRatio({"event page first frame / its reads bare and the same texts in plain labels", "event page",
                                openEventPage, "bare reads and labels", [&] { bareEventPage(guidePath, appPath); }},
                               21, 5);
  return 0;
}
