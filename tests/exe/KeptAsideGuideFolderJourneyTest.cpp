// A link standing in place of a guide's folder is kept aside as "<name>.not-a-folder" when the guide is
// tapped. What is kept aside is no guide: the next launches listed it again under its new name, read its
// summary, pictures and manifest through the link outside the home, and kept it aside once more at each tap
// ("summit-kyoto.not-a-folder.not-a-folder..."). Now the later launches neither list it nor read anything
// through it, and its name stays as it was kept.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/composed/ComposedApplication.h"

namespace {

namespace fs = std::filesystem;
using support::ComposedApplication;

constexpr const char* kLinkedGuideName = "Kyoto Mobile Summit";
constexpr const char* kListedGuideName = "Harbour Tech Festival";
constexpr const char* kToldToDownloadAgain =
    "This guide's data cannot be read on this device. Download it again from the guide list.";

// Every opening and reading of a file or folder in a tree, by any process, from the moment this is made.
class ReadsInTree {
 public:
  explicit ReadsInTree(const fs::path& root) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The folders are listed before any is watched: the listing opens them.
    std::vector<fs::path> folders{root};
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_directory()) folders.push_back(entry.path());
    for (const auto& folder : folders) watch(folder);
  }
  ~ReadsInTree() { ::close(fd_); }
  ReadsInTree(const ReadsInTree&) = delete;
  ReadsInTree& operator=(const ReadsInTree&) = delete;

  bool watching() const { return fd_ >= 0 && !failed_; }
  // The names opened or read so far.
  std::set<std::string> read() const {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        names.insert(event->len ? event->name : "(a watched folder)");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  void watch(const fs::path& folder) {
    if (::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS) < 0) failed_ = true;
  }
  int fd_;
  bool failed_ = false;
};

// The entries of the home's Documents folder whose names tell something kept aside as no folder.
std::set<std::string> keptAsideFolders(const fs::path& documents) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(documents)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".not-a-folder") != std::string::npos) names.insert(name);
  }
  return names;
}

std::string namesInOneLine(const std::set<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

TEST(KeptAsideGuideFolderJourney, AGuideFolderKeptAsideIsNeverListedReadOrKeptAsideAgain) {
  ComposedApplication app;
  support::ScratchFolder scratch;
  ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  const fs::path documents = app.home() / "Documents";
  // Another program moved the guide's folder outside the home and left a link in its place.
  const fs::path outside = scratch.path() / "summit-kyoto";
  fs::copy(documents / "summit-kyoto", outside, fs::copy_options::recursive);
  fs::remove_all(documents / "summit-kyoto");
  fs::create_directory_symlink(outside, documents / "summit-kyoto");

  app.launch();
  if (app.waitFor("Skip", 1)) {
    ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  }
  ASSERT_TRUE(app.waitFor(kLinkedGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.tap(kLinkedGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor(kToldToDownloadAgain)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Close")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForNetwork()) << app.textsForMessage();
  app.settle();
  ASSERT_EQ(fs::symlink_status(documents / "summit-kyoto.not-a-folder").type(), fs::file_type::symlink);
  ASSERT_EQ(keptAsideFolders(documents), std::set<std::string>{"summit-kyoto.not-a-folder"});

  const ReadsInTree reads(outside);
  ASSERT_TRUE(reads.watching()) << std::strerror(errno);
  for (const int launch : {2, 3}) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    app.quitAndLaunchAgain();
    if (app.waitFor("Skip", 1)) {
      ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
    }
    ASSERT_TRUE(app.waitFor(kListedGuideName)) << app.textsForMessage();
    ASSERT_TRUE(app.waitForNetwork()) << app.textsForMessage();
    app.settle();
    EXPECT_FALSE(app.shows(kLinkedGuideName)) << "listed again: " << app.textsForMessage();
    // Listed all the same, it is tapped as a person would, and must not be kept aside once more.
    if (app.shows(kLinkedGuideName) && app.tap(kLinkedGuideName)) {
      app.waitFor("Close");
      app.tap("Close");
      app.settle();
    }
    EXPECT_EQ(keptAsideFolders(documents), std::set<std::string>{"summit-kyoto.not-a-folder"});
  }
  EXPECT_EQ(namesInOneLine(reads.read()), "") << "read outside the home through the kept-aside link";
  EXPECT_EQ(fs::symlink_status(documents / "summit-kyoto.not-a-folder").type(), fs::file_type::symlink);
}

}  // namespace
