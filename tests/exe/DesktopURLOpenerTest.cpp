// Addresses leaving the executable: http, https and mailto go to the desktop's default handler, which a
// desktop entry of the test's own stands in for; calls and text messages cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "exe/DesktopURLOpener.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "support/TempSandbox.h"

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
      {"https://m.example.org:8443/sharer.php?u=http%3A%2F%2Fktv.io%2Fharbour", "m.example.org:8443/sharer.php", "ktv.io"},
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

// The desktop's handler is a program started by GIO: a script of the test's that writes what it got.
TEST(DesktopURLOpener, TheDesktopsDefaultHandlerGetsTheAddressAndAMissingOneAnswersNo) {
  support::TempSandbox home;
  const auto data = home.home() / "xdg-data";
  const auto config = home.home() / "xdg-config";
  const auto received = home.home() / "received.txt";
  std::filesystem::create_directories(data / "applications");
  std::filesystem::create_directories(config);
  const auto script = home.home() / "opener.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received.string() << ".part' && mv '"
                        << received.string() << ".part' '" << received.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  std::ofstream(data / "applications" / "kestroval-test-opener.desktop")
      << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << script.string()
      << " %u\nMimeType=x-scheme-handler/https;\n";
  std::ofstream(config / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/https=kestroval-test-opener.desktop\n";
  // Only the test's desktop: no handler of the machine takes part.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_DATA_DIRS", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_CONFIG_DIRS", config.c_str(), 1);

  EXPECT_TRUE(DesktopURLOpener::launchDefaultHandler("https://example.org/maps?q=harbour"));
  // The handler runs as a program of its own: its file is awaited, not timed.
  for (int i = 0; i < 200 && !std::filesystem::exists(received); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(received);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "https://example.org/maps?q=harbour");
  EXPECT_FALSE(DesktopURLOpener::launchDefaultHandler("mailto:ada@example.org"));
  // An address no program of the desktop took is shown to the person.
  auto& application = platform::Application::sharedApplication();
  application.resetForTesting();
  DesktopURLOpener::install(true);
  EXPECT_FALSE(application.openURL("mailto:ada@example.org?subject=session-7f3a"));
  expectShownAsNotOpened("ada@example.org", "session-7f3a");
  application.resetForTesting();
  for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) unsetenv(name);
}

}  // namespace
