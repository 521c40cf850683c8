// How long text measuring and whole-screen snapshots take (both run in many screen tests).
#include <benchmark/benchmark.h>

#include "RatioReport.h"

#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

using namespace platform;

// Times two rendering costs: measuring one sentence wrapped to a width of 150 points, and drawing
// a window of twenty labels into a snapshot. Text, style and views are prepared before the loops,
// so just the measuring or drawing call is timed.
static void MeasureWrappedText(benchmark::State& state) {
  TextStyle style;
  style.font = Font::fontWithName("HelveticaNeue", 14);
  const std::string text = "Registration opens at nine in the main hall next to the coffee stand, bring your badge.";
  for (auto _ : state) benchmark::DoNotOptimize(TextLayout::boundingSize(text, style, {150, 0}));
}
BENCHMARK(MeasureWrappedText);

static void SnapshotPhoneWindow(benchmark::State& state) {
  // The window is created without a size, so the phone screen is chosen first.
  Screen::usePhone();
  auto window = Window::create();
  window->setBackgroundColor(Color::whiteColor());
  // Rows are 25 points high and 27 apart; the last starts at 10 + 19 * 27 = 523 and ends at 548.
  for (int i = 0; i < 20; ++i) {
    auto label = Label::create(Rect(10, 10 + i * 27, 300, 25));
    label->setText("Row " + std::to_string(i) + " with a title that is long enough to truncate at the end");
    window->addSubview(label);
  }
  for (auto _ : state) benchmark::DoNotOptimize(window->snapshot());
}
BENCHMARK(SnapshotPhoneWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return bench::runWithoutBareTwin(argc, argv,
                                   "these are the costs the screen tests pay per measure and per snapshot; the drawing "
                                   "layers' ratios to bare cairo are in bench/home_grid and bench/catalog_scroll");
}
