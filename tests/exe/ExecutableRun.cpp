/*
 * Starts a program as a child process and hands back what it printed and how it ended. Callers
 * fill an ExecutableRun, directly or through the two helpers that compose tour arguments, and its
 * run() does the rest. Arguments and environment are laid out before the fork, the child's output
 * goes to files in a fresh temporary folder, and support::waitForChild decides when the wait is
 * over. The files are read back only after that wait, then the folder is removed.
 */
#include "ExecutableRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/ChildWait.h"

extern char** environ;

namespace exetest {

namespace {

// The time limit is how long a run may sit idle (using no processor time) before it is taken to hang; a run
// blocked on a pipe is stopped at once, and one that works goes on however slow (support/ChildWait.h). An
// executable built with a sanitizer idles longer in its waits, so it gets that much longer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kTimeLimitScale = 4;
#else
constexpr double kTimeLimitScale = 1;
#endif

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inherited entries named in the changes are skipped first and set values appended afterwards, so
// a changed name never appears twice. With A=1 inherited, a change of A to "2" leaves only A=2,
// and a change to nullopt leaves no A.
std::vector<std::string> environmentFor(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (!changes.count(name)) entries.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) entries.push_back(name + "=" + *value);
  return entries;
}

}  // namespace

ExecutableRun firstSnapshotRun(const std::optional<std::filesystem::path>& home, const std::filesystem::path& scratch) {
  // The temporary stream closes at the end of this statement, so the tour is on disk before any
  // run reads it. The scratch folder must already exist, as opening a stream creates no folders.
  std::ofstream(scratch / "first.tour") << "snapshot first\n";
  ExecutableRun run;
  run.arguments = {"--headless", "--tour", (scratch / "first.tour").string(), "--out", (scratch / "out").string()};
  if (home) {
    run.arguments.push_back("--home");
    run.arguments.push_back(home->string());
  }
  return run;
}

ExecutableResult runTour(const std::string& tourName, const std::filesystem::path& home,
                         const std::filesystem::path& out, const std::vector<std::string>& extra,
                         const std::optional<std::filesystem::path>& resources, double timeLimitSeconds) {
  ExecutableRun run;
  run.timeLimitSeconds = timeLimitSeconds;
  run.arguments = extra;
  if (resources) run.environment["KESTROVAL_RESOURCES"] = resources->string();
  for (std::string argument : {std::string("--headless"), std::string("--tour"), (tourFolder() / tourName).string(),
                               std::string("--out"), out.string(), std::string("--home"), home.string()})
    run.arguments.push_back(argument);
  return run.run();
}

std::filesystem::path executablePath() { return KESTROVAL_EXECUTABLE; }
std::filesystem::path tourFolder() { return KESTROVAL_EXE_TOURS; }
std::filesystem::path demoBuild(const std::string& name) { return std::filesystem::path(KESTROVAL_DEMO_BUILDS) / name; }

std::vector<std::string> ExecutableResult::errorLines() const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string onlyErrorLine(const ExecutableResult& result) {
  auto lines = result.errorLines();
  // Zero or several lines give a text such as "(2 lines) ..." with the whole error output, so a
  // failed comparison shows what was printed.
  return lines.size() == 1 ? lines.front() : "(" + std::to_string(lines.size()) + " lines) " + result.err;
}

ExecutableResult ExecutableRun::run() const {
  // A writable array, because mkdtemp replaces the X's in place.
  char folderTemplate[] = "/tmp/kestroval-exe-run-XXXXXX";
  std::filesystem::path folder = ::mkdtemp(folderTemplate);
  auto outPath = folder / "out", errPath = folder / "err";

  std::vector<std::string> args{executablePath().string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of args and env, which must stay unchanged until execve
  // has used them.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto env = environmentFor(environment);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Only a failed execve reaches _exit, which reports 127 without running the exit handlers copied
  // from the test process.
  pid_t child = ::fork();
  if (child == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ExecutableResult result;
  const support::ChildEnd end = support::waitForChild(child, timeLimitSeconds * kTimeLimitScale, whileRunning);
  result.timedOut = end.stopped();
  result.stoppedBecause = end.stoppedBecause;
  // A run that was stopped or did not exit keeps the default of -1.
  if (!result.timedOut && end.exited) result.exitCode = end.code;
  result.out = readWhole(outPath);
  result.err = readWhole(errPath);
  // With an error code, remove_all reports a failed removal instead of throwing, so the result
  // still reaches the caller.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

}  // namespace exetest
