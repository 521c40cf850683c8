// Opening an event page to its first frame — a 20 KB HTML description and 10 linked objects — beside
// laying the same texts out in plain labels and drawing them. Goal: the page within 2x of the labels and
// its first frame under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "data/AppDatabase.h"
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

void EventPageFirstFrame(benchmark::State& state) {
  EventGuide g;
  for (auto _ : state) {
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
}
BENCHMARK(EventPageFirstFrame)->Unit(benchmark::kMillisecond);

void SameTextsInPlainLabels(benchmark::State& state) {
  support::ManualClockFixture time;
  const std::string text = plainText(descriptionHTML());
  const auto titles = linkTitles();
  for (auto _ : state) {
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
}
BENCHMARK(SameTextsInPlainLabels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"event page / plain labels", "EventPageFirstFrame", "SameTextsInPlainLabels"}});
}
