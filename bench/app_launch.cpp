// A second launch of the application, headless, from the delegate to the first drawn frame of its
// window, beside the same process doing only the launch's application-database step (the extraction
// check and the migrations, which find nothing to do on a second launch). Both start from fresh shared
// objects on a home where a first launch already ran, as a new process would.
#include <benchmark/benchmark.h>

#include "app/KestrovalAppDelegate.h"
#include "RatioReport.h"
#include "data/AppDatabase.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Window.h"
#include "support/FreshSharedState.h"
#include "support/TempSandbox.h"

namespace {

struct LaunchedHome {
  support::TempSandbox sandbox;
  LaunchedHome() {
    platform::RunLoop::makeCurrentThreadMain();
    kestroval::KestrovalAppDelegate first;
    first.applicationDidFinishLaunchingWithOptions(platform::Application::sharedApplication(), {});
  }
};

LaunchedHome& home() {
  static LaunchedHome launched;
  return launched;
}

void BM_SecondLaunchToFirstFrame(benchmark::State& state) {
  home();
  for (auto _ : state) {
    support::resetSharedState();
    kestroval::KestrovalAppDelegate delegate;
    delegate.applicationDidFinishLaunchingWithOptions(platform::Application::sharedApplication(), {});
    platform::RunLoop::main().runUntilIdle();
    auto frame = delegate.window()->snapshot();
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_SecondLaunchToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MigrationCheckOnly(benchmark::State& state) {
  home();
  for (auto _ : state) {
    support::resetSharedState();
    benchmark::DoNotOptimize(kestroval::AppDatabase::prepare());
  }
}
BENCHMARK(BM_MigrationCheckOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"second launch to first frame / app.db migration check",
                                            "BM_SecondLaunchToFirstFrame", "BM_MigrationCheckOnly"}});
}
