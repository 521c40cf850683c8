#pragma once
// The one router of application links. It tells the application's own links from others, rewrites links
// of the maker's web site to the application's scheme, sends every other link to the in-app web view,
// holds a launch back while the build's passcode is due (and replays it once the passcode is accepted),
// and dispatches by the link's action. It holds the table of module words and screen classes; the screens
// themselves come from the screen registry. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/routing/KTURL.h"
#include "platform/graphics/Geometry.h"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

namespace kestroval {

class KTURLManager {
 public:
  // The schemes that a link of the "external" action may open outside the application.
  static const std::vector<std::string>& externalSchemes();

  static KTURLManager& sharedManager();
  KTURLManager();

  // Set by the router alone on the scanner's parameters: the link came from a tap on the open guide's own
  // menu. A link's own query can never set it.
  static constexpr const char* kOpenedFromGuideMenuParameter = "openedFromGuideMenu";
  // While one lives, links launched are taps on the open guide's own menu (the home menu or the tablet's
  // left menu); a launch deferred for the passcode is not.
  class GuideMenuLaunch {
   public:
    GuideMenuLaunch();
    ~GuideMenuLaunch();
    GuideMenuLaunch(const GuideMenuLaunch&) = delete;
    GuideMenuLaunch& operator=(const GuideMenuLaunch&) = delete;
  };

  static bool isKestrovalURL(const KTURL& url);
  static bool viewControllerIsModal(const platform::ViewController& controller);
  static std::optional<std::string> componentObjectAtIndexUrl(size_t index, const KTURL& url);
  static std::optional<std::string> getModule(const KTURL& url);
  // A link of the maker's web or mobile web host whose first path word is an action, in the
  // application's scheme; the link itself otherwise.
  std::shared_ptr<KTURL> rewriteWebHostLink(const std::shared_ptr<KTURL>& url) const;
  std::shared_ptr<KTURL> rewriteWebHostLink(const std::shared_ptr<KTURL>& url, const std::string& siteHost,
                                            const std::string& mobileSiteHost) const;

  const std::vector<std::string>& actions() const { return actions_; }
  const std::map<std::string, std::string>& dictModuleToVc() const { return dictModuleToVc_; }
  std::shared_ptr<platform::NavigationController> navController() const { return navController_.lock(); }
  void setNavController(std::shared_ptr<platform::NavigationController> nav) { navController_ = nav; }
  std::shared_ptr<KTURL> callbackURL() const { return callbackURL_; }
  void setCallbackURL(std::shared_ptr<KTURL> url) { callbackURL_ = std::move(url); }

  void launchUrlString(const std::string& text);
  void launchUrl(const std::shared_ptr<KTURL>& url);
  void launchUrlAnimated(const std::shared_ptr<KTURL>& url, bool animated);
  void launchUrlAnimatedInNavController(const std::shared_ptr<KTURL>& url, bool animated,
                                        std::shared_ptr<platform::NavigationController> nav);
  void launchUrlInNavController(const std::shared_ptr<KTURL>& url, std::shared_ptr<platform::NavigationController> nav);
  void launchUrlAnimatedInNavControllerIsModalSender(const std::shared_ptr<KTURL>& url, bool animated,
                                                     std::shared_ptr<platform::NavigationController> nav,
                                                     bool isModal, const void* sender);
  // Shows the link's screen in a popup over the main stack (the stack argument is not used).
  void launchUrlAsPopupInNavControllerWithSize(const std::shared_ptr<KTURL>& url,
                                               std::shared_ptr<platform::NavigationController> nav,
                                               platform::Size size);

  // Run the launch held back by the passcode gate or by the user agreement, once.
  void passcodeAccepted();
  void userAgreementAccepted();
  bool hasDeferredLaunch() const { return static_cast<bool>(deferred_); }

  // The module screen of a link shown in the working stack: its implied "id", its parameters, pushed or
  // presented modally. The guide action ends here.
  void showModuleScreen(const std::shared_ptr<KTURL>& url, bool animated,
                        std::shared_ptr<platform::NavigationController> nav, bool isModal);

  // Tells the user that this build has no screen for what was asked: the "MOD_NOT_SUPPORTED" alert.
  static void alertModuleNotSupported();

  std::shared_ptr<platform::ViewController> getViewControllerFromURL(const KTURL& url) const;
  // The table's class name for the link's module word, none outside the table.
  std::optional<std::string> getViewControllerClassFromKTUrl(const KTURL& url) const;
  std::string getVCModule(const std::string& moduleWord) const;
  // The class name a module word creates: the table's, else "<Word>ViewController".
  std::string classNameForModule(const std::string& moduleWord) const;
  static std::optional<std::string> getGuideId(const KTURL& url);
  static std::string getAction(const KTURL& url);

  // Pops the main stack back to the first screen (from the root) for which isOfClass answers yes; none and
  // no change when there is no such screen. flipsBack runs the pop inside the 0.7 s flip of the guides
  // screen.
  std::shared_ptr<platform::ViewController> popNavigationToClassAnimated(
      const std::function<bool(const platform::ViewController&)>& isOfClass, bool animated, bool flipsBack = false);

 private:
  static void closeDrawerUnlessLaunchingIn(const std::shared_ptr<platform::NavigationController>& nav);
  // Keeps the link (the latest one wins) until a gate is passed; the sender (a row that may be gone by
  // then) is not kept.
  void deferLaunch(const std::shared_ptr<KTURL>& link, std::shared_ptr<platform::NavigationController> nav, bool isModal);
  void replayDeferredLaunch();
  void openExternal(KTURL& url, bool animated, std::shared_ptr<platform::NavigationController> nav,
                    bool isModal);
  void openInWebView(const KTURL& url, bool animated);
  // A link's query as a screen may take it: the router's own flags removed, then set from what the router
  // knows of the launch.
  KTParameters parametersALinkMaySet(KTParameters query) const;
  void showScanner(KTURL& url);
  void presentModally(const std::shared_ptr<platform::ViewController>& screen, const std::string& module);

  std::vector<std::string> actions_;
  std::map<std::string, std::string> dictModuleToVc_;
  std::weak_ptr<platform::NavigationController> navController_;
  std::shared_ptr<KTURL> callbackURL_;
  std::function<void()> deferred_;
  bool launchingFromGuideMenu_ = false;
};

}  // namespace kestroval
