// A first run on a fresh home, as the executable makes it: from the desktop's stand-ins (the demo camera
// frames, the demo service, the demo pictures) through the application's launch to its window's first
// drawn frame; beside the same with the launch held until the demo guides are served and the demo
// folders written, the order of a first run that wrote them all before its window could draw. Also the demo service alone: its
// start (which the launch waits for) and its start until its catalog answers.
#include <benchmark/benchmark.h>

#include <string>

#include "app/KestrovalAppDelegate.h"
#include "exe/ApplicationMain.h"
#include "exe/CommandLine.h"
#include "exe/DemoFolders.h"
#include "exe/EmbeddedDemoService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "support/FreshSharedState.h"
#include "support/TempSandbox.h"

namespace {

int statusOf(const std::string& url) {
  platform::URLResponse response;
  platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url), &response, nullptr);
  return response.statusCode;
}

// Starts the demo service on a fresh folder each round; with `untilCatalog`, also waits for its catalog.
void freshServiceStarts(benchmark::State& state, bool untilCatalog) {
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

void BM_FreshDemoServiceStartUntilTheFirstFrameMayDraw(benchmark::State& state) { freshServiceStarts(state, false); }
BENCHMARK(BM_FreshDemoServiceStartUntilTheFirstFrameMayDraw)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FreshDemoServiceStartUntilItsCatalogAnswers(benchmark::State& state) { freshServiceStarts(state, true); }
BENCHMARK(BM_FreshDemoServiceStartUntilItsCatalogAnswers)->Iterations(3)->Unit(benchmark::kMillisecond);

// The executable's steps on a fresh phone home up to the first frame; `waitForGuides` holds the launch
// until the demo service serves its guides.
void freshHomesToTheFirstFrame(benchmark::State& state, bool waitForGuides) {
  platform::RunLoop::makeCurrentThreadMain();
  for (auto _ : state) {
    state.PauseTiming();
    support::resetSharedState();
    platform::Screen::usePhone();
    {
      support::TempSandbox home;
      kestroval::EmbeddedDemoService demo;
      kestroval::CommandLine line;
      line.headless = true;
      std::string error;
      kestroval::DemoFolders folders;
      kestroval::KestrovalAppDelegate delegate;
      state.ResumeTiming();
      if (!kestroval::ApplicationMain::prepareDesktop(line, demo, folders, &error)) state.SkipWithError(error.c_str());
      if (waitForGuides) {
        demo.waitUntilServing();
        folders.wait();
      }
      kestroval::ApplicationMain::launchApplication(delegate);
      platform::RunLoop::main().runUntilIdle();
      auto frame = delegate.window()->snapshot();
      benchmark::DoNotOptimize(frame);
      state.PauseTiming();
      kestroval::ApplicationMain::endApplication(delegate);
      demo.waitUntilServing();
      folders.wait();
      demo.stop();
    }
    support::resetSharedState();
    state.ResumeTiming();
  }
}

void BM_FreshHomeToTheFirstFrame(benchmark::State& state) { freshHomesToTheFirstFrame(state, false); }
BENCHMARK(BM_FreshHomeToTheFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FreshHomeToTheFirstFrameAfterTheDemoGuidesAreServed(benchmark::State& state) {
  freshHomesToTheFirstFrame(state, true);
}
BENCHMARK(BM_FreshHomeToTheFirstFrameAfterTheDemoGuidesAreServed)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

