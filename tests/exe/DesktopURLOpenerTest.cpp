// Addresses leaving the executable: http, https and mailto go to the desktop's default handler, which a
// desktop entry of the test's own stands in for; calls and text messages cannot be opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "exe/DesktopURLOpener.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "support/composed/ComposedApplication.h"

namespace {

using kestroval::DesktopURLOpener;

TEST(DesktopURLOpener, CallsAndTextMessagesCannotBeOpenedAndOthersAreRecorded) {
  auto& application = platform::Application::sharedApplication();
  application.resetForTesting();
  DesktopURLOpener::install(false);
  EXPECT_FALSE(application.canOpenURL("tel:+15551234"));
  EXPECT_FALSE(application.openURL("sms:+15551234"));
  EXPECT_TRUE(application.canOpenURL("mailto:ada@example.org"));
  EXPECT_TRUE(application.openURL("https://example.org/maps?q=harbour"));
  EXPECT_EQ(application.openedURLs(), std::vector<std::string>{"https://example.org/maps?q=harbour"});
  application.resetForTesting();
}

// A tap that leads out of the application ends somewhere visible even when nothing opened: the person is
// told where the address leads, its query (which may carry a session) left out.
void expectShownAsNotOpened(const std::string& place, const std::string& hidden) {
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Address not opened");
  EXPECT_NE(alert->message().find(place), std::string::npos) << alert->message();
  EXPECT_EQ(alert->message().find(hidden), std::string::npos) << alert->message();
  alert->dismissWithClickedButtonIndexAnimated(0, false);
}

// A run that starts no programs shows each address it was asked to open.
TEST(DesktopURLOpener, InARunWithoutADesktopAnAddressIsShownToThePerson) {
  struct Case {
    std::string url, place, hidden;
  };
  const Case cases[] = {
      {"https://m.example.org:8443/sharer.php?u=https%3A%2F%2Fgo.kestroval.example%2Fharbour", "m.example.org:8443/sharer.php",
       "go.kestroval.example"},
      {"mailto:ada@example.org?subject=session-7f3a", "ada@example.org", "session-7f3a"},
  };
  auto& application = platform::Application::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    application.resetForTesting();
    DesktopURLOpener::install(false);
    EXPECT_TRUE(application.openURL(c.url));
    expectShownAsNotOpened(c.place, c.hidden);
  }
  application.resetForTesting();
}

// The desktop's handler is a program started by GIO: a script of the test's that writes what it got,
// registered for https, mailto and geo in a desktop of the test's own (no handler of the machine takes part).
// GLib reads the desktop's folders once a process, so every test of the program uses the same desktop.
class TestDesktop {
 public:
  TestDesktop() {
    const Folders& folders = shared();
    std::filesystem::remove(folders.received);
    setenv("XDG_DATA_HOME", folders.data.c_str(), 1);
    setenv("XDG_DATA_DIRS", folders.data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folders.config.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", folders.config.c_str(), 1);
  }
  ~TestDesktop() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) unsetenv(name);
  }

  // What the handler was given: it runs as a program of its own, so its file is awaited, not timed.
  std::string received() const {
    const auto& file = shared().received;
    // Awaited as long as a screen is: a loaded machine starts a program slowly.
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(support::ComposedApplication::kScreenWaitSeconds);
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  struct Folders {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kestroval-test-desktop-" + std::to_string(::getpid()));
    std::filesystem::path data = root / "xdg-data", config = root / "xdg-config", received = root / "received.txt";
    Folders() {
      std::filesystem::create_directories(data / "applications");
      std::filesystem::create_directories(config);
      const auto script = root / "opener.sh";
      std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received.string() << ".part' && mv '"
                            << received.string() << ".part' '" << received.string() << "'\n";
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
      std::ofstream(data / "applications" / "kestroval-test-opener.desktop")
          << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << script.string()
          << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/geo;\n";
      std::ofstream(config / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/https=kestroval-test-opener.desktop\n"
                                                 "x-scheme-handler/mailto=kestroval-test-opener.desktop\n"
                                                 "x-scheme-handler/geo=kestroval-test-opener.desktop\n";
    }
    ~Folders() {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    }
  };
  static const Folders& shared() {
    static const Folders folders;
    return folders;
  }
};

TEST(DesktopURLOpener, TheDesktopsDefaultHandlerGetsTheAddressAndAMissingOneAnswersNo) {
  TestDesktop desktop;
  EXPECT_TRUE(DesktopURLOpener::launchDefaultHandler("https://example.org/maps?q=harbour"));
  EXPECT_EQ(desktop.received(), "https://example.org/maps?q=harbour");
  EXPECT_FALSE(DesktopURLOpener::launchDefaultHandler("http://example.org/"));
  // An address no program of the desktop took is shown to the person.
  auto& application = platform::Application::sharedApplication();
  application.resetForTesting();
  DesktopURLOpener::install(true);
  EXPECT_FALSE(application.openURL("http://example.org/news?s=session-7f3a"));
  expectShownAsNotOpened("example.org/news", "session-7f3a");
  application.resetForTesting();
}

// A place goes to the desktop's maps application as a geo address when the desktop has one for it; a run
// that starts no programs (and a desktop without one) leaves geo addresses unopenable, so the maps screens
// use the web map instead.
TEST(DesktopURLOpener, AGeoAddressReachesTheDesktopsMapsApplicationOnlyWhenItHasOne) {
  TestDesktop desktop;
  EXPECT_TRUE(DesktopURLOpener::hasDefaultHandlerForScheme("geo"));
  EXPECT_FALSE(DesktopURLOpener::hasDefaultHandlerForScheme("kestroval-no-such-scheme"));
  auto& application = platform::Application::sharedApplication();
  application.resetForTesting();
  DesktopURLOpener::install(false);
  EXPECT_FALSE(application.canOpenURL("geo:48.20500,16.38000"));
  application.resetForTesting();
  DesktopURLOpener::install(true);
  ASSERT_TRUE(application.canOpenURL("geo:48.20500,16.38000"));
  EXPECT_TRUE(application.openURL("geo:48.20500,16.38000"));
  EXPECT_EQ(desktop.received(), "geo:48.20500,16.38000");
  application.resetForTesting();
}

// A mail program attaches the file an address's "attach" names: a link from a page or a scanned code
// would send a file of this computer. The desktop's mail program gets the address without it.
TEST(DesktopURLOpener, TheMailProgramGetsAMailtoAddressWithoutAttachments) {
  TestDesktop desktop;
  auto& application = platform::Application::sharedApplication();
  application.resetForTesting();
  DesktopURLOpener::install(true);
  EXPECT_TRUE(application.openURL("mailto:ada@example.org?subject=Hi&attach=/etc/passwd&body=See%20you"));
  EXPECT_EQ(desktop.received(), "mailto:ada@example.org?subject=Hi&body=See%20you");
  application.resetForTesting();
}

// A link from outside the application (a page, a scanned code) that leads to a mail link: the mail program
// gets the rebuilt address, whatever the link's fragment or keys ask for.
TEST(DesktopURLOpener, AMailLinkInALinkFromOutsideReachesTheMailProgramRebuilt) {
  TestDesktop desktop;
  support::ComposedApplication app;
  app.launch();
  DesktopURLOpener::install(true);
  ASSERT_TRUE(app.openLink("kestroval://ext/?url=" +
                           std::string("mailto%3Aada%40example.org%3Fsubject%3Dx%23%26attach%3D%2Fetc%2Fpasswd%26insert%3D%2Fetc%2Fshadow")));
  EXPECT_EQ(desktop.received(), "mailto:ada@example.org?subject=x");
}

TEST(DesktopURLOpener, AMailtoAddressKeepsOnlyTheKeysOfAMailLink) {
  struct Case {
    std::string url, sent;
  };
  const Case cases[] = {
      {"mailto:ada@example.org?attach=/etc/passwd", "mailto:ada@example.org"},
      {"MAILTO:ada@example.org?Subject=Hi&ATTACHMENT=%2Fetc%2Fpasswd", "MAILTO:ada@example.org?subject=Hi"},
      {"mailto:ada@example.org?att%61ch=/etc/passwd&cc=bo@example.org", "mailto:ada@example.org?cc=bo@example.org"},
      {"mailto:ada@example.org?attachment=a&attach=b&subject=x#part", "mailto:ada@example.org?subject=x"},
      {"mailto:ada@example.org?subject=attach%3D%2Fetc", "mailto:ada@example.org?subject=attach%3D%2Fetc"},
      {"mailto:ada@example.org?attachments=dropped&body=attach", "mailto:ada@example.org?body=attach"},
      // The fragment is dropped whole: some mail programs read what follows it as more keys.
      {"mailto:ada@example.org?subject=x#&attach=/etc/passwd", "mailto:ada@example.org?subject=x"},
      {"mailto:ada@example.org#?attach=/etc/passwd", "mailto:ada@example.org"},
      // Other keys a mail program acts on: a draft to insert, headers of its own.
      {"mailto:ada@example.org?insert=/etc/passwd&body=b", "mailto:ada@example.org?body=b"},
      {"mailto:ada@example.org?%20TO%20=bo@example.org&X-Attach=/etc/passwd&in-reply-to=x", "mailto:ada@example.org?to=bo@example.org"},
      // A value is escaped again: a "?" or "&" inside it starts no other key.
      {"mailto:ada@example.org?subject=a?attach=/etc/passwd", "mailto:ada@example.org?subject=a%3Fattach%3D%2Fetc%2Fpasswd"},
      {"mailto:ada@example.org?body=Line%201%0ALine%202%26more&bcc=cy@example.org,di@example.org",
       "mailto:ada@example.org?body=Line%201%0ALine%202%26more&bcc=cy@example.org,di@example.org"},
      {"mailto:ada@example.org?subject=&body=x", "mailto:ada@example.org?subject=&body=x"},
      // A pair that does not unescape to text is dropped.
      {"mailto:ada@example.org?subject=%00x&body=ok", "mailto:ada@example.org?body=ok"},
      {"mailto:ada@example.org", "mailto:ada@example.org"},
      {"https://example.org/?attach=/etc/passwd#x", "https://example.org/?attach=/etc/passwd#x"},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopURLOpener::withoutAttachments(c.url), c.sent) << c.url;
}

}  // namespace
