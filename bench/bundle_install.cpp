// Installing a guide bundle: a 50 MB archive of about 1,000 files (images that no longer shrink, and
// text that does) extracted by the layer, beside `unzip -q` extracting the same archive into a fresh
// folder of the same disk, so the ratio is the layer's throughput against the everyday tool's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "RatioReport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"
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
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipQuiet(benchmark::State& state) {
  Bundle& b = bundle();
  for (auto _ : state) {
    state.PauseTiming();
    fs::path target = b.freshTarget("bare");
    std::string command = "unzip -q -o '" + b.zip.string() + "' -d '" + target.string() + "'";
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed (is the unzip package installed?)");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(b.zip)));
}
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Throughput is the inverse of time: unzip's time over the layer's.
int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"layer throughput / unzip -q throughput", "BM_UnzipQuiet", "BM_ZipExtract"}});
}
