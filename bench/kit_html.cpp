// How long reading a page's text takes; pages are read on the main thread, so it must stay linear.
#include <benchmark/benchmark.h>

#include "RatioReport.h"

#include <string>

#include "platform/foundation/Text.h"
#include "platform/kit/HTMLText.h"

// Times HTML parsing and entity unescaping on inputs that grow fourfold per step, and hands each
// size to the library so that it can fit a growth curve. The inputs are built before the timed
// loops.
static void ReadPageWithManyScripts(benchmark::State& state) {
  std::string html;
  for (int64_t i = 0; i < state.range(0); ++i) html += "<script></script><p>x</p>";
  for (auto _ : state) benchmark::DoNotOptimize(platform::parseHTML(html));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ReadPageWithManyScripts)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity()->Unit(benchmark::kMillisecond);

// A run of ampersands that begin no entity makes each character a fresh candidate; a search to the
// end of the text from each would show as quadratic growth.
static void UnescapeBareAmpersands(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), '&');
  for (auto _ : state) benchmark::DoNotOptimize(platform::unescapeHTMLEntities(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(UnescapeBareAmpersands)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();

int main(int argc, char** argv) {
  return bench::runWithoutBareTwin(argc, argv,
                                   "what is measured is how the time grows with the page (the fitted complexity must "
                                   "stay linear), not a layer over a library");
}
