// Parsing and routing application links beside the platform's URL parsing alone: 10,000 links of the
// shapes the system builds and receives, each parsed (query read), recognised, rewritten from the web
// host where it applies, and dispatched by action (guide links to a counting guide action).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "RatioReport.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "platform/foundation/URL.h"

namespace {

// The benchmarks here walk one shared list, so their times differ by the work done per link: a
// bare platform parse, a parse into KTURL, or a parse with routing. links() fills the list on its
// first call and returns the same vector afterwards. Shape i % 10 takes the number i % 97 + 1, so
// link 0 and link 970 are the same text and the list holds 970 distinct links. The first "%d" of a
// shape is the one replaced, and a shape without it would make replace throw.
const std::vector<std::string>& links() {
  static const std::vector<std::string> all = [] {
    const std::vector<std::string> shapes = {
        "kestroval://guide/%d/event/?id=12&title=My+Talk",
        "kestroval://guide/%d/event/34",
        "kestroval://guide/%d/maps/?&title=Maps&outdoor=1",
        "kestroval://guide/%d/photos/?album=3&upload=1&title=Day%201&",
        "kestroval://guide/%d/web/?dataSource=page.html%3Fa%3D1&title=Info",
        "kt://guide/%d/schedule?title=Day%201&title=Day%202",
        "https://www.kestroval.example/guide/%d/schedule",
        "https://www.kestroval.example/about/%d",
        "kestroval://guide/%d/notes?a=1%2B1&b=50%25&flag",
        "kestroval://update/%d",
    };
    std::vector<std::string> out;
    out.reserve(10000);
    for (int i = 0; out.size() < 10000; ++i) {
      std::string text = shapes[i % shapes.size()];
      text.replace(text.find("%d"), 2, std::to_string(i % 97 + 1));
      out.push_back(text);
    }
    return out;
  }();
  return all;
}

// Serves as the divisor of both ratios in main. Reading the query keeps it comparable with
// ParseLinks, which reads its parameters.
void BareURLParse(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& text : links()) {
      platform::URL url(text);
      benchmark::DoNotOptimize(url.query());
    }
}
BENCHMARK(BareURLParse)->Unit(benchmark::kMillisecond);

void ParseLinks(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& text : links()) {
      // The result is dereferenced directly, so a shape added to links() must be one that KTURL
      // accepts.
      auto url = kestroval::KTURL::URLWithString(text);
      benchmark::DoNotOptimize(url->queryParams().size());
    }
}
BENCHMARK(ParseLinks)->Unit(benchmark::kMillisecond);

void ParseAndRouteLinks(benchmark::State& state) {
  int handled = 0;
  auto& seams = kestroval::KTRouterSeams::shared();
  // Both handlers are set before the timed loop and only count, so routing is measured without
  // opening a screen or starting an update.
  seams.handleActionGuideUrl = [&](const std::shared_ptr<kestroval::KTURL>& url, bool, auto, bool, const void*) {
    // The added 1 lets a guide link without parameters, such as the schedule one, still change the
    // count.
    handled += static_cast<int>(url->queryParams().size()) + 1;
  };
  seams.startUpdaterAndShowUpdate = [&] { ++handled; };
  auto& router = kestroval::KTURLManager::sharedManager();
  for (auto _ : state)
    for (const auto& text : links()) router.launchUrlString(text);
  benchmark::DoNotOptimize(handled);
}
BENCHMARK(ParseAndRouteLinks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The names in each row must match the registered functions; the label's order, measured over
  // baseline, is the order of the two names.
  return bench::runWithRatios(argc, argv,
                              {{"links parsed / platform URL parsing", "ParseLinks", "BareURLParse"},
                               {"links parsed and routed / platform URL parsing", "ParseAndRouteLinks", "BareURLParse"}});
}
