#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace {

// Recursive: laying out the home logs what it keeps aside, and a log line names its file by its place in
// the home.
std::recursive_mutex& lock() {
  static std::recursive_mutex m;
  return m;
}

std::filesystem::path& homeSlot() {
  static std::filesystem::path p;
  return p;
}

std::filesystem::path& resourcesSlot() {
  static std::filesystem::path p;
  return p;
}

// The home holds the user's notes, messages, accounts and preferences: the application's folders in it
// are the user's alone (0700), also when an earlier run left them open to others, and a link at one of
// their names is kept aside rather than followed. A home made here is made 0700 too; a folder that was
// already there (one named for the run, perhaps shared) keeps its mode.
void createLayout(const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(home, ec)) PrivateFolders::make(home, {});
  for (const fs::path& folder : {home / "Documents", home / "Library", home / "Library" / "Caches", home / "tmp"}) {
    PrivateFolders::make(folder, home);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace | fs::perm_options::nofollow, ec);
  }
}

// The start of the home's use: what a killed run left half written is cleared before anything reads it.
// The guides' folders (Documents/<guide>) and the downloads' folders (tmp/<guide>) hold content from
// outside: only their own swaps, beside them, are this application's.
void clearInterruptedWrites(const std::filesystem::path& home) {
  auto recovery = InterruptedWrites::recover(home, {home / "Documents", home / "tmp"});
  if (recovery.removed + recovery.finished > 0) {
    KT_LOG("cleared interrupted writes: " + std::to_string(recovery.removed) + " removed, " +
           std::to_string(recovery.finished) + " finished");
  }
}

}  // namespace

std::filesystem::path Sandbox::defaultHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "kestroval";
  const char* h = std::getenv("HOME");
  return std::filesystem::path(h && *h ? h : "/tmp") / ".local" / "share" / "kestroval";
}

std::filesystem::path Sandbox::home() {
  std::filesystem::path chosen;
  {
    std::lock_guard guard(lock());
    if (!homeSlot().empty()) return homeSlot();
    homeSlot() = defaultHome();
    createLayout(homeSlot());
    chosen = homeSlot();
  }
  clearInterruptedWrites(chosen);
  return chosen;
}

std::filesystem::path Sandbox::documents() { return home() / "Documents"; }
std::filesystem::path Sandbox::library() { return home() / "Library"; }
std::filesystem::path Sandbox::caches() { return home() / "Library" / "Caches"; }
std::filesystem::path Sandbox::tmp() { return home() / "tmp"; }

std::filesystem::path Sandbox::resources() {
  std::lock_guard guard(lock());
  if (resourcesSlot().empty()) {
    if (const char* env = std::getenv("KESTROVAL_RESOURCES"); env && *env) {
      resourcesSlot() = env;
    } else {
      resourcesSlot() = KESTROVAL_SOURCE_RESOURCES;
    }
  }
  return resourcesSlot();
}

namespace {
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  const auto relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}
}  // namespace

bool Sandbox::holds(const std::filesystem::path& path) {
  std::filesystem::path home;
  {
    std::lock_guard guard(lock());
    home = homeSlot();
  }
  return isInside(path, home) && !isInside(path, resources());
}

std::filesystem::path Sandbox::chosenHome() {
  std::lock_guard guard(lock());
  return homeSlot();
}

std::string Sandbox::placeInHome(const std::filesystem::path& path) {
  const auto home = chosenHome();
  if (!isInside(path, home)) return path.string();
  return path.lexically_normal().lexically_relative(home.lexically_normal()).string();
}

void Sandbox::setHome(const std::filesystem::path& home) {
  {
    std::lock_guard guard(lock());
    homeSlot() = home;
    createLayout(home);
  }
  clearInterruptedWrites(home);
}

void Sandbox::setResources(const std::filesystem::path& resources) {
  std::lock_guard guard(lock());
  resourcesSlot() = resources;
}

}  // namespace platform
