#pragma once
// A main stack on a phone with an open guide "expo" (id 7) whose options the case chooses, pages served
// from memory in place of the network, and the shell's own screens installed, so that links reach the
// real router and the real web view screen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppScreensInstaller.h"
#include "app/routing/KTRouterInstaller.h"
#include "app/web/WebViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/WebPageFetcher.h"
#include "app/screens/ScreenStackFixture.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"

namespace apptest {

// Pages served from memory and answered on the main loop, as the network would.
struct MemoryPages : platform::WebPageFetcher {
  struct Page {
    std::string mimeType = "text/html";
    std::string body;
  };
  std::map<std::string, Page> pages;
  std::vector<std::string> asked;
  void fetch(const std::string& url, double, Completion completion) override {
    asked.push_back(url);
    std::optional<platform::WebPage> page;
    std::optional<platform::WebLoadError> error;
    if (auto it = pages.find(url); it != pages.end())
      page = platform::WebPage{url, 200, it->second.mimeType, it->second.body};
    else
      error = platform::WebLoadError{"NSURLErrorDomain", -1003, "A server with the specified hostname could not be found."};
    platform::RunLoop::main().perform([completion, page, error] { completion(page, error); });
  }
};

class WebTestFixture : public ScreenStackFixture {
 protected:
  WebTestFixture() {
    platform::WebPageFetcher::setShared(pages);
    kestroval::installAppScreens();
    kestroval::installRouter();
    page("http://guide.example/a", "<p>Welcome <a href=\"http://other.example/b\">away</a></p>");
    page("http://other.example/b", "<p>Elsewhere</p>");
  }
  ~WebTestFixture() override { platform::WebPageFetcher::setShared(nullptr); }

  void page(const std::string& url, const std::string& body, const std::string& mimeType = "text/html") {
    pages->pages[url] = {mimeType, body};
  }
  // Opens the guide with the options given as (key, value) pairs.
  void openGuide(const std::vector<std::pair<std::string, std::string>>& options) {
    auto builder = support::installedGuide("expo", 7, "Expo");
    for (const auto& [key, value] : options) builder.option(key, value);
    builder.write();
    guide.openInstalledGuide("expo", 7);
  }
  // A web view screen with the parameters, pushed and given the time to load its first page.
  std::shared_ptr<kestroval::WebViewController> showWeb(const kestroval::KTParameters& parameters) {
    auto screen = kestroval::WebViewController::create();
    screen->setupWithParameters(parameters);
    main->pushViewControllerAnimated(screen, false);
    settle();
    return screen;
  }
  static void settle() {
    for (int i = 0; i < 10 && support::pumpMainLoop() > 0; ++i) {
    }
  }
  std::shared_ptr<kestroval::WebViewController> topWeb() const {
    return std::dynamic_pointer_cast<kestroval::WebViewController>(main->topViewController());
  }
  static std::string alertTitle() {
    auto alert = platform::AlertView::visibleAlertView();
    return alert ? alert->title() : "";
  }

  std::shared_ptr<MemoryPages> pages = std::make_shared<MemoryPages>();
  support::GuideFixture guide;
};

}  // namespace apptest
