// Updating a 50 MB guide of 800 files whose new version changes 200 of them: the incremental update
// (version check, new manifest, the 200 files from the media base of the fake service on 127.0.0.1, the
// swap of the guide's folder) beside downloading and installing the whole new bundle again through the
// guide library, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "RatioReport.h"
#include "data/GuideSummary.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakeService.h"
#include "library/GuideBundleDownload.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"
#include "support/GuideBuilder.h"
#include "support/TempSandbox.h"
#include "support/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

// 800 images of 62 KiB come to 49,600 KiB, and the 200 that change to 12,400 KiB, a quarter of the
// image bytes.
constexpr int kFiles = 800;
constexpr int kChangedFiles = 200;
constexpr size_t kFileSize = 62 * 1024;

std::string imageName(int i) { return "image" + std::to_string(i) + ".jpg"; }

// Both versions draw on the one generator passed by reference, so the second call continues its
// sequence and the changed images get new bytes.
void writeVersion(const fs::path& folder, int version, std::mt19937& random) {
  fs::create_directories(folder);
  support::GuideBuilder builder(folder);
  builder.guide({.id = 1, .productIdentifier = "bench", .name = "Bench"});
  builder.write();
  builder.writeFile("summary.xml", "<guide id=\"1\"><name>Bench</name><productIdentifier>bench</productIdentifier></guide>");
  nlohmann::json files = {{"guide.db", 1}, {"summary.xml", 1}};
  for (int i = 0; i < kFiles; ++i) {
    bool changed = version == 2 && i < kChangedFiles;
    // Entered before the skip below, so the second manifest still lists all 802 files:
    // image199.jpg at 2, image200.jpg at 1.
    files[imageName(i)] = changed ? 2 : 1;
    if (version == 2 && !changed) continue;  // the media folder only needs what it serves
    std::string contents(kFileSize, '\0');
    // Random bytes hardly compress, so zipping cannot noticeably shrink the whole bundle.
    for (auto& c : contents) c = char(random());
    builder.writeFile(imageName(i), contents);
  }
  builder.writeFile("manifest.json", nlohmann::json{{"guideVersion", version}, {"bundleVersion", 1}, {"files", files}}.dump());
}

// Members are built in declaration order: the sandbox has to exist before the paths below ask for
// the home folder.
struct Guides {
  support::TempSandbox sandbox;
  fs::path firstVersion = platform::Sandbox::home() / "version-1";
  fs::path served = platform::Sandbox::home() / "version-2";
  fs::path wholeBundle = platform::Sandbox::home() / "version-2.zip";
  fakeservice::FakeService fake;

  Guides() {
    platform::RunLoop::makeCurrentThreadMain();
    // A fixed seed gives the same file contents on every run.
    std::mt19937 random(2026);
    writeVersion(firstVersion, 1, random);
    writeVersion(served, 2, random);
    // The whole second version: the unchanged files of the first beside the changed ones.
    fs::path whole = platform::Sandbox::home() / "version-2-whole";
    fs::copy(firstVersion, whole, fs::copy_options::recursive);
    // The changed images, guide.db, summary.xml and manifest.json are already there from the first
    // copy; without overwrite_existing this copy would fail on them. Copying in this order leaves
    // the second version's manifest in place.
    fs::copy(served, whole, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    support::ZipWriter::writeFolder(wholeBundle, whole);
    if (!fake.start()) throw std::runtime_error("the fake service did not start");
    fakeservice::addCatalogGuide(fake, {{"productIdentifier", "bench"}, {"name", "Bench"}}, wholeBundle.string(), served.string());
    kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
    kestroval::KTServiceSettings::setMediaBaseURL(fake.baseURL() + "media/service/");
    kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
    kestroval::KTSecurity::resetForTesting();
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    kestroval::GuideBundleDownload::registerWithDataLayer();
  }
  // The old folder goes first because the copy has no overwrite option and would fail on files
  // left by the previous iteration.
  void installFirstVersion() const {
    fs::path target = platform::Sandbox::documents() / "bench";
    fs::remove_all(target);
    fs::copy(firstVersion, target, fs::copy_options::recursive);
  }
  // Parsing with exceptions off turns a missing or half-written manifest into a discarded value,
  // which is no object and so reads as version 0. That lets the update be polled while its files
  // are still changing.
  static int installedVersion() {
    std::ifstream in(platform::Sandbox::documents() / "bench" / "manifest.json");
    auto manifest = nlohmann::json::parse(in, nullptr, false);
    return manifest.is_object() ? manifest.value("guideVersion", 0) : 0;
  }
};

// Built on the first call and shared by both benchmarks, so the files are generated once, ahead of
// the timed loops.
Guides& guides() {
  static Guides g;
  return g;
}

void BM_IncrementalUpdate(benchmark::State& state) {
  Guides& g = guides();
  for (auto _ : state) {
    state.PauseTiming();
    g.installFirstVersion();
    auto updater = kestroval::KTUpdateManager::initWithGuideProductId("bench");
    state.ResumeTiming();
    updater->startTimer();
    // The manifest on disk is the sign of completion. Each check opens and parses it, and that
    // small cost falls inside the measured time.
    if (!platform::RunLoop::main().runUntil([] { return Guides::installedVersion() == 2; }, 120)) {
      state.SkipWithError("the update did not finish");
    }
    state.PauseTiming();
    updater->stopTimer();
    updater.reset();
    state.ResumeTiming();
  }
}
// Wall-clock time is used because much of the work is waiting for transfers, which the benchmark
// thread's CPU time would miss.
BENCHMARK(BM_IncrementalUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeBundleAgain(benchmark::State& state) {
  Guides& g = guides();
  for (auto _ : state) {
    state.PauseTiming();
    // Going back to version 1 matters for the check below: a 2 left by the previous iteration
    // would make a failed download look finished.
    g.installFirstVersion();
    state.ResumeTiming();
    auto summary = kestroval::GuideSummary::initWithDictionary({{"productIdentifier", "bench"}});
    summary->downloadItem();
    // A download also stops when it fails, so the end of downloading is not enough and the
    // installed version is checked too.
    if (!platform::RunLoop::main().runUntil([&] { return !summary->isDownloading(); }, 120) || Guides::installedVersion() != 2) {
      state.SkipWithError("the install did not finish");
    }
  }
}
BENCHMARK(BM_WholeBundleAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The two names must match the registered benchmark functions; the first is measured against the
  // second.
  return bench::runWithRatios(argc, argv,
                              {{"incremental update of 200 files / whole bundle again", "BM_IncrementalUpdate",
                                "BM_WholeBundleAgain"}});
}
