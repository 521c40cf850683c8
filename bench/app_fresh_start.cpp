// A first run on a fresh home: how long the embedded demo service keeps the application from its first
// frame (its start, which the launch waits for before the window draws), beside how long until the
// service answers its catalog (the demo guides written and served). The first should be a small part of
// the second: the guides are written while the first screens draw.
#include <benchmark/benchmark.h>

#include <string>

#include "exe/EmbeddedDemoService.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "support/TempSandbox.h"

namespace {

int statusOf(const std::string& url) {
  platform::URLResponse response;
  platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url), &response, nullptr);
  return response.statusCode;
}

// Starts the demo service on a fresh folder each round; with `untilCatalog`, also waits for its catalog.
void freshStarts(benchmark::State& state, bool untilCatalog) {
  for (auto _ : state) {
    state.PauseTiming();
    support::TempSandbox home;
    kestroval::EmbeddedDemoService demo;
    std::string error;
    state.ResumeTiming();
    if (!demo.start(home.home() / "demo-service", &error)) state.SkipWithError(error.c_str());
    if (untilCatalog && statusOf(demo.serviceURL() + "service/v2/categories/") != 200) state.SkipWithError("no catalog");
    state.PauseTiming();
    demo.stop();
    state.ResumeTiming();
  }
}

void BM_FreshDemoServiceStartUntilTheFirstFrameMayDraw(benchmark::State& state) { freshStarts(state, false); }
BENCHMARK(BM_FreshDemoServiceStartUntilTheFirstFrameMayDraw)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FreshDemoServiceStartUntilItsCatalogAnswers(benchmark::State& state) { freshStarts(state, true); }
BENCHMARK(BM_FreshDemoServiceStartUntilItsCatalogAnswers)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
