#include "support/ChildWait.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kWaitStep = std::chrono::milliseconds(10);
constexpr auto kLookEvery = std::chrono::milliseconds(100);
// A thread found in the same pipe wait again, not woken once in between, after this long: nothing is coming.
constexpr auto kSameWaitAgain = std::chrono::seconds(2);
// The last guard against a child that works for ever: ten idle limits, and ten minutes at the least, so that
// no machine is slow enough to reach it with a child that would end.
constexpr double kLastGuardIdles = 10;
constexpr double kLeastLastGuardSeconds = 600;

std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Where the kernel keeps a thread that waits for the other end of a pipe: a named pipe's open
// (wait_for_partner), a pipe's read or write (pipe_read, anon_pipe_read, pipe_wait, pipe_write, ...).
bool isPipeWait(const std::string& wchan) {
  return wchan == "wait_for_partner" || wchan.find("pipe") != std::string::npos ||
         wchan.find("fifo") != std::string::npos;
}

// A thread's context switches, both kinds: unchanged while it stays in one wait.
long long switchesOf(const fs::path& task) {
  std::ifstream in(task / "status");
  long long total = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      total = (total < 0 ? 0 : total) + std::stoll(line.substr(line.find(':') + 1));
  }
  return total;
}

// The processor time (user and system ticks) of a stat file: a process's, all its threads together, or one
// thread's.
long long processorTicksOf(const fs::path& stat) {
  const std::string text = firstLine(stat);
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long ticks = 0;
  // After the name: state is field 3, utime field 14 and stime field 15.
  for (int number = 3; fields >> field && number <= 15; ++number)
    if (number == 14 || number == 15) ticks += std::stoll(field);
  return ticks;
}

std::string seconds(double value) {
  std::ostringstream text;
  text << value << " s";
  return text.str();
}

// Looks at the threads of a process (or at one thread) and tells when they hang.
class HangWatch {
 public:
  HangWatch(fs::path stat, std::function<std::vector<fs::path>()> tasks, double idleSeconds)
      : stat_(std::move(stat)), tasks_(std::move(tasks)), idle_(idleSeconds) {}

  // Empty while nothing tells of a hang; otherwise why the waited-for one is taken to hang.
  std::string look() {
    const auto now = Clock::now();
    if (now - lastLook_ < kLookEvery) return {};
    lastLook_ = now;
    const long long ticks = processorTicksOf(stat_);
    if (ticks != ticks_) {
      ticks_ = ticks;
      lastWork_ = now;
    }
    std::map<std::string, PipeWait> waits;
    for (const fs::path& task : tasks_()) {
      const std::string wchan = firstLine(task / "wchan");
      if (!isPipeWait(wchan)) continue;
      PipeWait wait{wchan, switchesOf(task), now};
      auto seen = pipeWaits_.find(task.filename().string());
      if (seen != pipeWaits_.end() && seen->second.wchan == wait.wchan && seen->second.switches == wait.switches) {
        if (now - seen->second.since >= kSameWaitAgain)
          return "blocked on a pipe (thread " + task.filename().string() + " in " + wchan + ", not woken since)";
        wait.since = seen->second.since;
      }
      waits[task.filename().string()] = wait;
    }
    pipeWaits_ = std::move(waits);
    if (std::chrono::duration<double>(now - lastWork_).count() >= idle_)
      return "idle: no processor time used for " + seconds(idle_);
    const double lastGuard = std::max(idle_ * kLastGuardIdles, kLeastLastGuardSeconds);
    if (std::chrono::duration<double>(now - start_).count() >= lastGuard) return "still working after " + seconds(lastGuard);
    return {};
  }

 private:
  struct PipeWait {
    std::string wchan;
    long long switches;
    Clock::time_point since;
  };
  fs::path stat_;
  std::function<std::vector<fs::path>()> tasks_;
  double idle_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastWork_ = start_;
  Clock::time_point lastLook_{};
  long long ticks_ = -1;
  std::map<std::string, PipeWait> pipeWaits_;
};

}  // namespace

ChildEnd waitForChild(pid_t child, double idleSeconds, const std::function<bool(pid_t)>& whileRunning) {
  ChildEnd end;
  const fs::path proc = "/proc/" + std::to_string(child);
  HangWatch watch(proc / "stat",
                  [proc] {
                    std::vector<fs::path> tasks;
                    std::error_code ec;
                    for (const auto& entry : fs::directory_iterator(proc / "task", ec)) tasks.push_back(entry.path());
                    return tasks;
                  },
                  idleSeconds);
  bool watching = static_cast<bool>(whileRunning);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      end.stoppedBecause = "not a child of this process";
      return end;
    }
    if (std::string why = watch.look(); !why.empty()) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      end.stoppedBecause = why;
      break;
    }
    if (watching && whileRunning(child)) watching = false;
    std::this_thread::sleep_for(kWaitStep);
  }
  end.exited = WIFEXITED(status);
  if (end.exited) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

bool waitForThread(pid_t thread, const std::function<bool()>& ended, std::string* why, double idleSeconds) {
  const fs::path task = "/proc/self/task/" + std::to_string(thread);
  HangWatch watch(task / "stat", [task] { return std::vector<fs::path>{task}; }, idleSeconds);
  for (;;) {
    if (ended()) return true;
    if (std::string hang = watch.look(); !hang.empty()) {
      if (why) *why = hang;
      return false;
    }
    std::this_thread::sleep_for(kWaitStep);
  }
}

}  // namespace support
