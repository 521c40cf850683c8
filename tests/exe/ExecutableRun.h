#pragma once
// Runs the built `kestroval` executable as a person or CI would: its own process, chosen arguments and
// environment, standard output and error kept. A run that hangs (blocked on a pipe, or idle past its time
// limit) is killed; one that works is waited for, however slow the machine.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace exetest {

struct ExecutableResult {
  int exitCode = -1;      // -1 when it did not exit by itself
  bool timedOut = false;  // stopped: it hung (see support/ChildWait.h)
  std::string stoppedBecause;
  std::string out;
  std::string err;
  // The lines of standard error.
  std::vector<std::string> errorLines() const;
};

struct ExecutableRun {
  std::vector<std::string> arguments;
  // Set (a value) or removed (nullopt) over the test's own environment.
  std::map<std::string, std::optional<std::string>> environment;
  // How long the run may sit idle, using no processor time, before it counts as hung.
  double timeLimitSeconds = 60;
  // Called with the child's process id while it runs, until it answers true (then the run waits for the
  // child to end). Lets a test act on a running window.
  std::function<bool(int pid)> whileRunning;

  ExecutableResult run() const;
};

// Follows tests/exe/<tourName> headless on a home, writing snapshots into `out`; `extra` options come first.
// With `resources`, the run reads that build's resources (KESTROVAL_RESOURCES). A tour that waits for
// something on the clock (a reminder) asks for a longer time limit.
ExecutableResult runTour(const std::string& tourName, const std::filesystem::path& home,
                         const std::filesystem::path& out, const std::vector<std::string>& extra = {},
                         const std::optional<std::filesystem::path>& resources = std::nullopt,
                         double timeLimitSeconds = 60);

// A headless run that launches on `home` (nullopt: the default home) and writes one snapshot, "first", into
// scratch/out: the least a test needs to see a launch come up. Its one-step tour is written into scratch.
ExecutableRun firstSnapshotRun(const std::optional<std::filesystem::path>& home, const std::filesystem::path& scratch);

std::filesystem::path executablePath();
// The folder of the tours the tests follow (tests/exe).
std::filesystem::path tourFolder();
// One of the demo's builds written at build time ("passcode", "single", "agreement").
std::filesystem::path demoBuild(const std::string& name);
// Exactly one line on standard error naming the problem, and nothing else on it.
std::string onlyErrorLine(const ExecutableResult& result);

}  // namespace exetest
