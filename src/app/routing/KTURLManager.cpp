/*
 * Receives a link and carries it to a screen or to an outside application. A launch first meets
 * the passcode and agreement gates, which park it for a later replay, then closes a drawer in the
 * way, rewrites web-host addresses to the application's scheme and branches on the host word as
 * the action. Module screens are named through a table, made by the screen registry, given their
 * parameters and then pushed or presented. The state shared between calls is the one parked
 * launch, the guide-menu flag and each link's own parameter dictionary, which is edited on the
 * way.
 */
#include "app/routing/KTURLManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "app/screens/ModalNavigationViewController.h"
#include "app/screens/ModularViewController.h"
#include "app/screens/PopupNavigationViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/View.h"
#include "service/KTAdditions.h"
#include "ui/KTAppShell.h"
#include "ui/TutorialViewController.h"

namespace kestroval {

using platform::NavigationController;
using platform::ViewController;

namespace {

constexpr const char* kAppScheme = "kestroval";
constexpr const char* kShortScheme = "kt";
constexpr double kGuidesFlipDuration = 0.7;

// On a tablet the right stack is preferred. A phone, an empty slot or a null answer falls through
// to the main stack, which callers still check for null.
std::shared_ptr<NavigationController> workingStack() {
  if (KTDevice::isPad())
    if (auto& right = KTScreenShell::shared().rightNavigationController)
      if (auto nav = right()) return nav;
  return KTScreenShell::mainStack();
}

// Gives a made screen its link's parameters. The introduction lives below the shell, so it is no module
// screen, but a link opens it all the same and names its title and whether its own buttons show.
std::shared_ptr<ModularViewController> handLinkParameters(const std::shared_ptr<ViewController>& screen,
                                                          const KTParameters& params) {
  if (auto modular = std::dynamic_pointer_cast<ModularViewController>(screen)) {
    modular->setupWithParameters(params);
    return modular;
  }
  if (auto introduction = std::dynamic_pointer_cast<TutorialViewController>(screen)) {
    platform::Value values = platform::Value::object();
    for (const auto& [key, value] : params) values[key] = value;
    introduction->setupWithParameters(values);
  }
  // Null tells the caller that no module screen is at hand, so extra path words and the screen's
  // own wish to be modal are passed over, for the introduction too.
  return nullptr;
}

// The maker's web hosts from the build settings, read once per launch; an empty setting names no host.
struct WebHosts {
  std::string site;
  std::string mobile;
};

WebHosts webHosts() {
  auto info = KTAppInfo::infoDictionary();
  // Settings that are no object, a missing key and a value that is no string all read as empty
  // text.
  auto text = [&info](const char* key) {
    if (!info.is_object()) return std::string();
    auto it = info.find(key);
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return {text("KTSiteHost"), text("KTMobileSiteHost")};
}

// Schemes are compared with their case as written, so "KT" does not match the short scheme. On the
// site host only paths under "/guide/" count, and that answer is final; on the mobile host any
// path counts. The build's own schemes are asked last.
bool isApplicationLink(const KTURL& url, const WebHosts& hosts) {
  const std::string& scheme = url.scheme();
  if (scheme == kShortScheme || scheme == kAppScheme) return true;
  if (!hosts.site.empty() && url.host() == hosts.site) return url.url().percentEncodedPath().starts_with("/guide/");
  if (!hosts.mobile.empty() && url.host() == hosts.mobile) return true;
  auto own = KTAppInfo::urlSchemes();
  return !scheme.empty() && std::find(own.begin(), own.end(), scheme) != own.end();
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  // std::equal gets no end for the text, so this size check is what keeps it from reading past a
  // text shorter than the prefix.
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::string replacePrefixIgnoringCase(const std::string& text, const std::string& prefix, const std::string& with) {
  return startsWithIgnoringCase(text, prefix) ? with + text.substr(prefix.size()) : text;
}

// Takes an optional sign and then digits only: "12" and "-3" are numbers, while "12a", "+" and the
// empty text are none. The scan is needed because std::stol alone would read "12a" as 12.
std::optional<long> wholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size() || !std::all_of(text.begin() + i, text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  // Digits alone can still be too large for a long; std::stol then throws, and the number counts
  // as none.
  try {
    return std::stol(text);
  } catch (...) {
    return std::nullopt;
  }
}

std::string lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const std::vector<std::string>& KTURLManager::externalSchemes() {
  // openExternal lowercases a target's scheme before looking it up here, so entries must be in
  // lower case.
  static const std::vector<std::string> schemes = {"http", "https", "mailto", "tel", "sms"};
  return schemes;
}

KTURLManager& KTURLManager::sharedManager() {
  static platform::SharedSlot<KTURLManager> slot([] { return std::make_shared<KTURLManager>(); });
  return slot.get();
}

// The words in actions_ decide which web-host paths are rewritten; "ext" is accepted as an action
// at launch but is not among them. Module words are matched with their case, and several may lead
// to one class, as the four map words do.
KTURLManager::KTURLManager()
    : actions_{"guide", "update", "redeem", "scanner", "external"},
      dictModuleToVc_{{"schedule", "ScheduleViewController"},
                      {"map", "KTMapsViewController"},
                      {"maps", "KTMapsViewController"},
                      {"indoorMaps", "KTMapsViewController"},
                      {"googleMaps", "KTMapsViewController"},
                      {"task", "TaskViewController"},
                      {"photos", "AlbumViewController"},
                      {"album", "AlbumViewController"},
                      {"photo", "PhotoViewController"},
                      {"web", "WebViewController"},
                      {"feedback", "WebViewController"},
                      {"rss", "RssViewController"},
                      {"select", "GuideSelectViewController"},
                      {"share", "ShareViewController"},
                      {"event", "EventViewController"},
                      {"twitter", "TwitterViewController"},
                      {"pois", "PoisViewController"},
                      {"exhibitors", "PoisViewController"},
                      {"menu", "MenuViewController"},
                      {"poi", "PoiViewController"},
                      {"info", "PoiViewController"},
                      {"pdf", "PDFAnnotationViewController"},
                      {"grid", "GridViewController"},
                      {"messages", "MessagesViewController"},
                      {"message", "MessageDetailsViewController"},
                      {"attendees", "AttendeesViewController"},
                      {"notes", "NoteListViewController"},
                      {"ctxshare", "ContextMenuShareViewController"}} {}

bool KTURLManager::isKestrovalURL(const KTURL& url) { return isApplicationLink(url, webHosts()); }

bool KTURLManager::viewControllerIsModal(const ViewController& controller) {
  return ModularViewController::isModal(controller);
}

std::optional<std::string> KTURLManager::componentObjectAtIndexUrl(size_t index, const KTURL& url) {
  return url.componentAtIndex(index);
}

// For a link with host "guide" and path "/12/map/7" the components are "/", "12", "map" and "7":
// the guide id is at 1, the module word at 2 and an item at 3.
std::optional<std::string> KTURLManager::getModule(const KTURL& url) { return url.componentAtIndex(2); }

std::optional<std::string> KTURLManager::getGuideId(const KTURL& url) { return url.componentAtIndex(1); }

std::string KTURLManager::getAction(const KTURL& url) { return url.host(); }

std::shared_ptr<KTURL> KTURLManager::rewriteWebHostLink(const std::shared_ptr<KTURL>& url) const {
  auto hosts = webHosts();
  return rewriteWebHostLink(url, hosts.site, hosts.mobile);
}

std::shared_ptr<KTURL> KTURLManager::rewriteWebHostLink(const std::shared_ptr<KTURL>& url, const std::string& site,
                                                        const std::string& mobile) const {
  for (const std::string& host : {site, mobile}) {
    if (host.empty() || url->host() != host) continue;
    auto first = url->componentAtIndex(1);
    if (!first || std::find(actions_.begin(), actions_.end(), *first) == actions_.end()) return url;
    std::string text = url->absoluteString();
    text = replacePrefixIgnoringCase(text, "http://" + host + "/", std::string(kAppScheme) + "://");
    // At most one of the two replacements applies, since after the first the text begins with the
    // application's scheme.
    text = replacePrefixIgnoringCase(text, "https://" + host + "/", std::string(kAppScheme) + "://");
    auto rewritten = KTURL::URLWithString(text);
    return rewritten ? rewritten : url;
  }
  return url;
}

void KTURLManager::launchUrlString(const std::string& text) { launchUrl(KTURL::URLWithString(text)); }

void KTURLManager::launchUrl(const std::shared_ptr<KTURL>& url) {
  launchUrlAnimatedInNavControllerIsModalSender(url, false, nullptr, false, nullptr);
}

void KTURLManager::launchUrlAnimated(const std::shared_ptr<KTURL>& url, bool animated) {
  launchUrlAnimatedInNavControllerIsModalSender(url, animated, nullptr, false, nullptr);
}

void KTURLManager::launchUrlAnimatedInNavController(const std::shared_ptr<KTURL>& url, bool animated,
                                                    std::shared_ptr<NavigationController> nav) {
  launchUrlAnimatedInNavControllerIsModalSender(url, animated, std::move(nav), false, nullptr);
}

// Animates, unlike launchUrl and launchUrlString, which also take no flag for it.
void KTURLManager::launchUrlInNavController(const std::shared_ptr<KTURL>& url, std::shared_ptr<NavigationController> nav) {
  launchUrlAnimatedInNavControllerIsModalSender(url, true, std::move(nav), false, nullptr);
}

// A link that changes the page behind the drawer (a phone's sliding drawer, the tablet's popover) closes the
// drawer first, as a tap outside it would, so that what the link shows is what the person sees; a link
// performed inside the drawer's own stack leaves it open.
void KTURLManager::closeDrawerUnlessLaunchingIn(const std::shared_ptr<NavigationController>& nav) {
  // An open drawer settles the matter; the popover is looked at only when no drawer is open.
  if (auto drawer = KTScreenShell::drawer(); drawer && drawer->isOpen()) {
    // A launch that names no stack counts as one from outside the drawer, so it closes a drawer
    // that has a stack.
    if (nav != drawer->navController()) drawer->hideMenu();
    return;
  }
  auto popover = KTScreenShell::popover();
  if (!popover || !popover->isPopoverVisible()) return;
  auto content = popover->contentViewController();
  // Only loaded views are compared, so a null stack, or one whose view is not loaded, counts as
  // outside the popover and the popover is dismissed.
  if (nav && content && content->isViewLoaded() && nav->isViewLoaded() &&
      nav->view()->isDescendantOfView(content->view().get()))
    return;
  popover->dismissPopoverAnimated(true);
}

void KTURLManager::launchUrlAnimatedInNavControllerIsModalSender(const std::shared_ptr<KTURL>& link, bool animated,
                                                                 std::shared_ptr<NavigationController> nav,
                                                                 bool isModal, const void* sender) {
  if (!link) return;
  auto& seams = KTRouterSeams::shared();
  // Both gates are asked on every launch, replays included, and an empty slot means the gate is
  // not due. A link replayed after the passcode can therefore be parked a second time behind the
  // agreement.
  if (seams.shouldShowPasscodeForm && seams.shouldShowPasscodeForm()) {
    // The link is kept here, whichever screen is up, and replayed once the passcode is accepted.
    deferLaunch(link, nav, isModal);
    auto accepted = [] { KTURLManager::sharedManager().passcodeAccepted(); };
    auto main = KTScreenShell::mainStack();
    bool presenting = main && main->presentedViewController();
    if (presenting && seams.replacePasscodeSuccess && seams.replacePasscodeSuccess(accepted)) return;
    // While something is presented, no new passcode screen is put up, even if the seam above found
    // none kept; the link then simply stays parked.
    if (!presenting && seams.showPasscodeScreen) seams.showPasscodeScreen(accepted);
    return;
  }
  if (seams.shouldShowUserAgreement && seams.shouldShowUserAgreement()) {
    // Nothing a link opens may close or cover the agreement, which only acceptance closes: the link
    // waits behind it, as behind the passcode.
    deferLaunch(link, nav, isModal);
    return;
  }
  // Comes after both gates, so a parked link leaves the drawer alone until it really runs.
  closeDrawerUnlessLaunchingIn(nav);
  auto hosts = webHosts();
  // Rewriting must come before the test: path "/redeem/5" on the site host is an application link
  // only once it carries the application's scheme, because the test accepts just "/guide/" there.
  auto url = rewriteWebHostLink(link, hosts.site, hosts.mobile);
  if (!isApplicationLink(*url, hosts)) {
    if (seams.attemptToLaunchGooglePlusNativeURL && seams.attemptToLaunchGooglePlusNativeURL(url->absoluteString()))
      return;
    openInWebView(*url, animated);
    return;
  }
  // An empty host counts as a guide link, and a host word that fits no branch below ends the
  // launch without a screen.
  const std::string action = getAction(*url);
  if (action == "guide" || action.empty()) {
    if (seams.handleActionGuideUrl) seams.handleActionGuideUrl(url, animated, nav, isModal, sender);
    else showModuleScreen(url, animated, nav, isModal);
  } else if (action == "update") {
    if (seams.startUpdaterAndShowUpdate) seams.startUpdaterAndShowUpdate();
  } else if (action == "redeem") {
    if (seams.redeemGuide) seams.redeemGuide(url);
  } else if (action == "scanner") {
    showScanner(*url);
  } else if (action == "ext" || action == "external") {
    openExternal(*url, animated, nav, isModal);
  }
}

// There is room for one launch, so parking a link drops the one parked before. The stack is held
// weakly, so parking does not keep it alive; if it is gone by then, the replay runs as if no stack
// had been named. The replay is not animated and has no sender.
void KTURLManager::deferLaunch(const std::shared_ptr<KTURL>& link, std::shared_ptr<platform::NavigationController> nav,
                               bool isModal) {
  std::weak_ptr<NavigationController> weakNav = nav;
  deferred_ = [link, weakNav, isModal] {
    KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(link, false, weakNav.lock(), isModal,
                                                                                 nullptr);
  };
}

void KTURLManager::replayDeferredLaunch() {
  // The slot is emptied before the launch runs, because the launch may meet the next gate and park
  // itself again; clearing the slot afterwards would lose that link.
  auto launch = std::move(deferred_);
  // A moved-from std::function is left in an unspecified state, so it is set to empty explicitly.
  deferred_ = nullptr;
  if (launch) launch();
}

void KTURLManager::passcodeAccepted() { replayDeferredLaunch(); }

void KTURLManager::userAgreementAccepted() { replayDeferredLaunch(); }

void KTURLManager::openExternal(KTURL& url, bool animated, std::shared_ptr<NavigationController> nav,
                                bool isModal) {
  auto& params = url.queryParams();
  auto it = params.find("url");
  // A link without a target, or with an empty one, is dropped without a message.
  if (it == params.end() || it->second.empty()) return;
  auto target = KTURL::URLWithString(it->second);
  if (!target) return;
  if (isKestrovalURL(*target)) {
    // The application's own links stay inside, relaunched once: an external link inside an external link
    // would relaunch itself once per level.
    auto innerAction = getAction(*rewriteWebHostLink(target));
    // The action was read from the rewritten form, so an external link written as a web-host
    // address is caught as well.
    if (innerAction == "ext" || innerAction == "external") {
      KT_LOG("An external link that names another external link is not opened");
      return;
    }
    // The target goes in as it was written, since the launch does its own rewriting; it also
    // passes the gates and the drawer check again.
    launchUrlAnimatedInNavControllerIsModalSender(target, animated, std::move(nav), isModal, nullptr);
    return;
  }
  // The scheme keeps its written case, hence the lowercasing: "HTTPS" is found as "https". A
  // scheme outside the list is logged and goes no further.
  const auto& allowed = externalSchemes();
  if (std::find(allowed.begin(), allowed.end(), lowercase(target->scheme())) == allowed.end()) {
    KT_LOG("A link of scheme \"" + target->scheme() + "\" is not opened outside the application");
    return;
  }
  platform::Application::sharedApplication().openURL(target->absoluteString());
}

void KTURLManager::openInWebView(const KTURL& url, bool animated) {
  auto screen = KTScreenRegistry::sharedRegistry().makeScreen("WebViewController");
  // The page opens where the person looks: on a sheet's stack presented over the screens (the tablet's
  // about sheet), else on the working stack.
  auto nav = workingStack();
  auto main = KTScreenShell::mainStack();
  // Walks the chain of presented controllers to its end and keeps the last navigation stack met,
  // so with one sheet over another the upper one gets the page. Presented controllers that are no
  // stack are stepped over.
  for (auto shown = main ? main->presentedViewController() : nullptr; shown; shown = shown->presentedViewController())
    if (auto sheet = std::dynamic_pointer_cast<NavigationController>(shown)) nav = sheet;
  if (!screen || !nav) return;
  if (auto modular = std::dynamic_pointer_cast<ModularViewController>(screen))
    modular->setupWithParameters({{"dataSource", url.absoluteString()}, {"opensLinksInNewView", "true"}});
  nav->pushViewControllerAnimated(screen, animated);
}

// The mark lasts as long as this object, so the launch has to happen within its lifetime; a parked
// link replayed later is not marked. It is a plain flag and not a count, so two of these objects
// must not overlap: the first to go clears it for both.
KTURLManager::GuideMenuLaunch::GuideMenuLaunch() { sharedManager().launchingFromGuideMenu_ = true; }

KTURLManager::GuideMenuLaunch::~GuideMenuLaunch() { sharedManager().launchingFromGuideMenu_ = false; }

KTParameters KTURLManager::parametersALinkMaySet(KTParameters query) const {
  // Where the link came from is known only here: a link's own query never says it.
  query.erase(kOpenedFromGuideMenuParameter);
  // When the flag is down the key is absent rather than "false".
  if (launchingFromGuideMenu_) query[kOpenedFromGuideMenuParameter] = "true";
  return query;
}

void KTURLManager::showScanner(KTURL& url) {
  auto& seams = KTRouterSeams::shared();
  // An empty camera slot counts as no camera and leads to the alert below.
  if (seams.deviceHasCamera && seams.deviceHasCamera()) {
    auto screen = KTScreenRegistry::sharedRegistry().makeScreen("ScannerViewController");
    auto main = KTScreenShell::mainStack();
    if (!screen || !main) return;
    // The link's "behavior" and "soundFile" are data the scanner checks.
    KTParameters parameters = parametersALinkMaySet(url.queryParams());
    if (auto modular = std::dynamic_pointer_cast<ModularViewController>(screen)) modular->setupWithParameters(parameters);
    main->presentViewControllerAnimatedCompletion(screen, true);
    return;
  }
  platform::AlertView::create(platform::localizedString("DEVICE_QR_NOT_SUPPORTED_TITLE"),
                              platform::localizedString("DEVICE_QR_NOT_SUPPORTED_BODY"), {},
                              platform::localizedString("OKAY"))
      ->show();
}

// An unknown word falls back to the menu here, whereas getViewControllerClassFromKTUrl answers
// none and classNameForModule builds a name from the word.
std::string KTURLManager::getVCModule(const std::string& moduleWord) const {
  auto it = dictModuleToVc_.find(moduleWord);
  return it == dictModuleToVc_.end() ? "MenuViewController" : it->second;
}

std::optional<std::string> KTURLManager::getViewControllerClassFromKTUrl(const KTURL& url) const {
  auto module = getModule(url);
  if (!module) return std::nullopt;
  auto it = dictModuleToVc_.find(*module);
  if (it == dictModuleToVc_.end()) return std::nullopt;
  return it->second;
}

// A word outside the table gets a capital first letter and the usual ending, so "scanner" gives
// "ScannerViewController". The result is only a candidate: the registry decides whether such a
// screen exists. Callers rule out the empty word first, which would give the bare ending.
std::string KTURLManager::classNameForModule(const std::string& moduleWord) const {
  auto it = dictModuleToVc_.find(moduleWord);
  if (it != dictModuleToVc_.end()) return it->second;
  std::string name = moduleWord;
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name + "ViewController";
}

// Null stands for a missing or empty module word as well as for a class the registry cannot make;
// showModuleScreen tells them apart by looking at the word.
std::shared_ptr<ViewController> KTURLManager::getViewControllerFromURL(const KTURL& url) const {
  auto module = getModule(url);
  if (!module || module->empty()) return nullptr;
  return KTScreenRegistry::sharedRegistry().makeScreen(classNameForModule(*module));
}

void KTURLManager::alertModuleNotSupported() {
  std::string title = platform::stringWithObjectFormat(platform::localizedString("MOD_NOT_SUPPORTED"),
                                                       {KTAppInfo::appShareName().value_or("")});
  platform::AlertView::create(title, "", {}, platform::localizedString("OK"))->show();
}

void KTURLManager::showModuleScreen(const std::shared_ptr<KTURL>& url, bool animated,
                                    std::shared_ptr<NavigationController> nav, bool isModal) {
  auto& params = url->queryParams();
  // An "id" in the query wins over the path. Otherwise component 3 serves if it is a whole number
  // of at least 1: "/12/poi/7" sets "id" to "7", while "/12/poi/0" and "/12/poi/abc" set nothing.
  if (!params.count("id"))
    if (auto item = url->componentAtIndex(3))
      if (auto number = wholeNumber(*item); number && *number >= 1) params["id"] = *item;
  auto module = getModule(*url).value_or("");
  // The scanner named as a module word ("scanner", "Scanner") is the scanner action: the same camera
  // check, the same presentation, the same parameters.
  if (!module.empty() && classNameForModule(module) == "ScannerViewController") {
    showScanner(*url);
    return;
  }
  // params refers to the link's own dictionary, so the cleaned set is written back into the link
  // and not into a copy; the id found above is kept.
  params = parametersALinkMaySet(std::move(params));
  if (!nav) nav = workingStack();
  setNavController(nav);
  auto screen = getViewControllerFromURL(*url);
  if (!screen) {
    // A link without a module word ends quietly; only a word that led to no screen is reported.
    if (!module.empty()) alertModuleNotSupported();
    return;
  }
  auto modular = handLinkParameters(screen, params);
  const auto& components = url->pathComponents();
  // What follows the module word starts at 3, so "/12/poi/7/x" hands over "7" and "x"; the "7" may
  // also have become the id above.
  if (modular && components.size() > 3)
    modular->handleExtraPathComponents(std::vector<std::string>(components.begin() + 3, components.end()));
  auto modalParam = params.find("modal");
  // One of three is enough: the link's parameter, which must be exactly "true", the screen's own
  // wish, or the caller's flag.
  bool modal = (modalParam != params.end() && modalParam->second == "true") || (modular && modular->isModal()) || isModal;
  if (modal) {
    presentModally(screen, module);
    return;
  }
  // Checked only now because a modal screen needs no working stack.
  if (!nav) return;
  auto main = KTScreenShell::mainStack();
  // Only the main stack's bar on a tablet is brought back before the push; other stacks, and
  // phones, keep their bars as they are.
  if (KTDevice::isPad() && nav == main) nav->setNavigationBarHidden(false, true);
  nav->pushViewControllerAnimated(screen, animated);
}

void KTURLManager::presentModally(const std::shared_ptr<ViewController>& screen, const std::string& module) {
  auto main = KTScreenShell::mainStack();
  // A phone wraps the screen in a modal container and prefers the showUserViewController slot,
  // with the main stack as the fallback. A tablet builds a form sheet with a Done button, which
  // only the main stack can present.
  if (!KTDevice::isPad()) {
    screen->setModalTransitionStyle(platform::ModalTransitionStyle::CoverVertical);
    auto container = ModalNavigationViewController::createWithRootViewController(screen);
    if (auto& show = KTScreenShell::shared().showUserViewController) show(container);
    else if (main) main->presentViewControllerAnimatedCompletion(container, true);
    return;
  }
  if (!main) return;
  // The button ends up in the screen's own navigation item, so a strong reference in its action
  // would make the screen keep itself alive.
  std::weak_ptr<ViewController> weakScreen = screen;
  auto done = makeTitledBarButtonItem(platform::localizedString("DONE"), [weakScreen] {
    if (auto s = weakScreen.lock()) s->dismissViewControllerAnimatedCompletion(true);
  });
  auto bar = KTNavigationBar::create();
  // The header bar is off while the sheet is built and presented, and addHeaderBar() puts it back
  // afterwards; the two calls belong together.
  bar->removeHeaderBar();
  auto container = NavigationController::create(screen);
  container->setNavigationBar(bar);
  container->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
  container->setModalPresentationStyle(platform::ModalPresentationStyle::FormSheet);
  main->presentViewControllerAnimatedCompletion(container, true);
  bar->addHeaderBar();
  if (screen->isViewLoaded()) screen->view()->setNeedsDisplay();
  screen->navigationItem()->setRightBarButtonItem(done);
  // The test is on the module word and not the class: "feedback" makes the same WebViewController
  // but keeps its bar.
  if (module == "web") container->setNavigationBarHidden(true);
}

// The stack argument is unnamed and unused, as the popup is shown from the main stack. A module
// word that makes no screen ends the call without the alert that showModuleScreen gives.
void KTURLManager::launchUrlAsPopupInNavControllerWithSize(const std::shared_ptr<KTURL>& url,
                                                           std::shared_ptr<NavigationController>, platform::Size size) {
  if (!url) return;
  auto screen = getViewControllerFromURL(*url);
  auto main = KTScreenShell::mainStack();
  if (!screen || !main) return;
  auto& params = url->queryParams();
  params = parametersALinkMaySet(std::move(params));
  // The popup is itself the presentation, so the wish to be modal is taken out of the link's
  // dictionary before the screen reads it.
  params.erase("modal");
  handLinkParameters(screen, params);
  screen->view()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  auto popup = PopupNavigationViewController::createWithRootViewController(screen);
  auto fullscreen = params.find("fullscreen");
  // A full-screen popup is presented like any other controller, and the size passed in is then not
  // used.
  bool full = fullscreen != params.end() && isAffirmativeString(fullscreen->second);
  if (full) main->presentViewControllerAnimatedCompletion(popup, true);
  else popup->showPopupViewWithSizeFromNavController(size.width, size.height, main);
}

// Takes the first match in the order of viewControllers() and returns it, or null, with the stack
// unchanged, when nothing matches.
std::shared_ptr<ViewController> KTURLManager::popNavigationToClassAnimated(
    const std::function<bool(const ViewController&)>& isOfClass, bool animated, bool flipsBack) {
  auto main = KTScreenShell::mainStack();
  if (!main) return nullptr;
  std::shared_ptr<ViewController> target;
  for (const auto& c : main->viewControllers())
    if (isOfClass(*c)) {
      target = c;
      break;
    }
  if (!target) return nullptr;
  // The flip supplies the motion, so the pop inside it is not animated. The block holds the stack
  // and the target strongly, so both last until it has run.
  if (flipsBack && animated && main->isViewLoaded()) {
    platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
        main->view(), kGuidesFlipDuration, platform::AnimationOptions::TransitionFlipFromLeft,
        [main, target] { main->popToViewControllerAnimated(target, false); });
  } else {
    // A flip that was asked for but cannot run, because the call is not animated or the view is
    // not loaded, becomes a pop without animation.
    main->popToViewControllerAnimated(target, flipsBack ? false : animated);
  }
  return target;
}

}  // namespace kestroval
