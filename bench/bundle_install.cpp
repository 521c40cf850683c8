// Installing a guide bundle: a 50 MB archive of about 1,000 files (images that no longer shrink, and
// text that does) extracted by the layer, beside `unzip -q` extracting the same archive into a fresh
// folder of the same disk followed by the same flush the layer makes before it swaps the files in (the
// file system's sync, then the parent folder's), so the ratio is the layer's throughput against the
// everyday tool's; the two also run interleaved, a fresh folder before each run, untimed. Then the
// whole install of the same bundle (downloaded from the fake service on 127.0.0.1 through the guide
// library, unpacked beside the guide's folder, validated and swapped in) beside a plain libcurl download
// of it followed by `unzip -q` and the same flush.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "InterleavedRatio.h"
#include "RatioReport.h"
#include "data/GuideSummary.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakeService.h"
#include "library/GuideBundleDownload.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"
#include "support/TempSandbox.h"
#include "support/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;
constexpr size_t kFileSize = 62 * 1024;  // 800 images of 62 KB make the archive about 50 MB

struct Bundle {
  support::TempSandbox sandbox;
  fs::path zip = platform::Sandbox::tmp() / "bundle.zip";

  Bundle() {
    std::mt19937 random(2026);
    support::ZipWriter writer(zip);
    writer.addDirectory("images").addDirectory("pages");
    // What makes it a guide bundle that validates.
    writer.addFile("manifest.json", R"({"files": {"guide.db": 1, "summary.xml": 1}})");
    writer.addFile("guide.db", std::string(64 * 1024, '\0'));
    writer.addFile("summary.xml", "<guide id=\"1\"><name>Bench</name></guide>");
    for (int i = 0; i < kFiles; ++i) {
      std::string contents(kFileSize, '\0');
      bool image = i % 5 != 0;
      for (size_t j = 0; j < contents.size(); ++j) {
        contents[j] = image ? char(random()) : char('a' + (j * 7 + size_t(i)) % 26);
      }
      writer.addFile((image ? "images/" : "pages/") + std::to_string(i) + (image ? ".jpg" : ".html"), contents);
    }
    writer.close();
  }
  fs::path freshTarget(const std::string& name) const {
    fs::path target = platform::Sandbox::documents() / name;
    fs::remove_all(target);
    return target;
  }
};

Bundle& bundle() {
  static Bundle b;
  return b;
}

// What the layer does once its files are written: the file system's sync, then the parent folder's.
void flushLikeTheLayer(const fs::path& target) {
  for (const fs::path& folder : {target, target.parent_path()}) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + folder.string());
    int status = folder == target ? ::syncfs(fd) : ::fsync(fd);
    ::close(fd);
    if (status != 0) throw std::runtime_error("cannot flush " + folder.string());
  }
}

bool unzipQuietAndFlush(const fs::path& zip, const fs::path& target) {
  std::string command = "unzip -q -o '" + zip.string() + "' -d '" + target.string() + "'";
  if (std::system(command.c_str()) != 0) return false;
  flushLikeTheLayer(target);
  return true;
}

void BM_ZipExtract(benchmark::State& state) {
  Bundle& b = bundle();
  for (auto _ : state) {
    state.PauseTiming();
    fs::path target = b.freshTarget("layer");
    state.ResumeTiming();
    auto result = platform::Zip::extract(b.zip, target);
    if (!result) state.SkipWithError(result.error.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(b.zip)));
}
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_UnzipQuiet(benchmark::State& state) {
  Bundle& b = bundle();
  for (auto _ : state) {
    state.PauseTiming();
    fs::path target = b.freshTarget("bare");
    state.ResumeTiming();
    if (!unzipQuietAndFlush(b.zip, target)) state.SkipWithError("unzip failed (is the unzip package installed?)");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(b.zip)));
}
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

struct Service {
  fakeservice::FakeService fake;
  Service() {
    platform::RunLoop::makeCurrentThreadMain();
    Bundle& b = bundle();
    if (!fake.start()) throw std::runtime_error("the fake service did not start");
    fakeservice::addCatalogGuide(fake, {{"productIdentifier", "bench"}, {"name", "Bench"}}, b.zip.string());
    kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
    kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
    kestroval::KTSecurity::resetForTesting();
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    kestroval::GuideBundleDownload::registerWithDataLayer();
  }
  std::string bundleURL() const { return fake.baseURL() + "service/v2/guides/bench/bundle/"; }
};

Service& service() {
  static Service s;
  return s;
}

void BM_GuideInstall(benchmark::State& state) {
  Service& s = service();
  for (auto _ : state) {
    auto summary = kestroval::GuideSummary::initWithDictionary({{"productIdentifier", "bench"}});
    summary->downloadItem();
    if (!platform::RunLoop::main().runUntil([&] { return !summary->isDownloading(); }, 120) ||
        !std::filesystem::exists(platform::Sandbox::documents() / "bench" / "guide.db")) {
      state.SkipWithError("the install did not finish");
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(bundle().zip)));
  (void)s;
}
BENCHMARK(BM_GuideInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

size_t writeToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

void BM_CurlDownloadThenUnzip(benchmark::State& state) {
  Service& s = service();
  fs::path zip = platform::Sandbox::tmp() / "plain.zip";
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, s.bundleURL().c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeToFile);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    state.PauseTiming();
    fs::path target = bundle().freshTarget("plain");
    state.ResumeTiming();
    std::FILE* file = std::fopen(zip.c_str(), "wb");
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    CURLcode result = file ? curl_easy_perform(easy) : CURLE_WRITE_ERROR;
    if (file) std::fclose(file);
    if (result != CURLE_OK) state.SkipWithError("the plain download failed");
    if (!unzipQuietAndFlush(zip, target)) state.SkipWithError("unzip failed (is the unzip package installed?)");
  }
  curl_easy_cleanup(easy);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(bundle().zip)));
}
BENCHMARK(BM_CurlDownloadThenUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

// Throughput is the inverse of time: unzip's time over the layer's.
int main(int argc, char** argv) {
  int status = bench::runWithRatios(
      argc, argv,
      {{"layer throughput / unzip -q and flush throughput", "BM_UnzipQuiet", "BM_ZipExtract"},
       {"guide install time / plain libcurl download, unzip -q and flush time", "BM_GuideInstall",
        "BM_CurlDownloadThenUnzip"}});
  if (status != 0) return status;
  std::printf("\nInterleaved (the figure to quote; time, so lower is the layer faster; cpu counts this process only and unzip runs in its own, so quote wall):\n");
  Bundle& b = bundle();
  bench::printInterleavedRatio({"layer extract / unzip -q and flush", "layer extract",
                                [&b] {
                                  auto result = platform::Zip::extract(b.zip, platform::Sandbox::documents() / "layer");
                                  if (!result) throw std::runtime_error(result.error);
                                },
                                "unzip -q and flush",
                                [&b] {
                                  if (!unzipQuietAndFlush(b.zip, platform::Sandbox::documents() / "bare")) {
                                    throw std::runtime_error("unzip failed");
                                  }
                                },
                                [&b] {
                                  b.freshTarget("layer");
                                  b.freshTarget("bare");
                                }},
                               9, 2);
  return 0;
}
