// A second launch of the application, headless, from the delegate to the first drawn frame of its
// window, beside the same process doing only the launch's application-database step (the extraction
// check and the migrations, which find nothing to do on a second launch), and beside the same process
// reading bare what the launch could read: every SQLite database of the home opened and every row of
// every table stepped, and every other file read whole. All start from fresh shared objects on a home
// where a first launch already ran, as a new process would; the launch and the bare reads also run
// interleaved, alternating which goes first.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/KestrovalAppDelegate.h"
#include "InterleavedRatio.h"
#include "RatioReport.h"
#include "SQLiteRows.h"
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

void secondLaunchToFirstFrame() {
  support::resetSharedState();
  kestroval::KestrovalAppDelegate delegate;
  delegate.applicationDidFinishLaunchingWithOptions(platform::Application::sharedApplication(), {});
  platform::RunLoop::main().runUntilIdle();
  auto frame = delegate.window()->snapshot();
  benchmark::DoNotOptimize(frame);
}

bool isSQLiteDatabase(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[16] = {};
  in.read(magic, sizeof magic);
  return in.gcount() == 16 && std::string(magic, 15) == "SQLite format 3";
}

// Every row of every table of a database, read as text on a fresh connection.
size_t readWholeDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  size_t bytes = 0;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    std::vector<std::string> tables;
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &names, nullptr);
    while (names && sqlite3_step(names) == SQLITE_ROW) {
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
    }
    sqlite3_finalize(names);
    for (const auto& table : tables) {
      sqlite3_stmt* rows = nullptr;
      std::string sql = "SELECT * FROM \"" + table + "\"";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) == SQLITE_OK) bytes += bench::stepAllRowsReadingText(rows);
    }
  }
  sqlite3_close(db);
  return bytes;
}

void bareReadsOfTheHome() {
  support::resetSharedState();
  size_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home().sandbox.home())) {
    if (!entry.is_regular_file()) continue;
    if (isSQLiteDatabase(entry.path())) {
      bytes += readWholeDatabase(entry.path());
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
    }
  }
  benchmark::DoNotOptimize(bytes);
}

void BM_SecondLaunchToFirstFrame(benchmark::State& state) {
  home();
  for (auto _ : state) secondLaunchToFirstFrame();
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

void BM_BareReadsOfTheHome(benchmark::State& state) {
  home();
  for (auto _ : state) bareReadsOfTheHome();
}
BENCHMARK(BM_BareReadsOfTheHome)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int status = bench::runWithRatios(
      argc, argv,
      {{"second launch to first frame / app.db migration check", "BM_SecondLaunchToFirstFrame", "BM_MigrationCheckOnly"},
       {"second launch to first frame / bare reads of the home", "BM_SecondLaunchToFirstFrame", "BM_BareReadsOfTheHome"}});
  if (status != 0) return status;
  std::printf("\nInterleaved (the figure to quote):\n");
  home();
  bench::printInterleavedRatio({"second launch to first frame / bare reads of the home", "launch",
                                secondLaunchToFirstFrame, "bare reads", bareReadsOfTheHome},
                               21, 3);
  return 0;
}
