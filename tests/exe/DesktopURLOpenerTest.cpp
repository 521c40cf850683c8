// Addresses leaving the executable: http, https and mailto go to the desktop's default handler, which a
// desktop entry of the test's own stands in for; calls and text messages cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "exe/DesktopURLOpener.h"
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
  for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) unsetenv(name);
}

}  // namespace
