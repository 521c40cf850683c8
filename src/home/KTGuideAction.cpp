#include "home/KTGuideAction.h"

#include <algorithm>
#include <charconv>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "app/HeldFileAlert.h"
#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "app/screens/ModularViewController.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/LeftAdjustedTitleView.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/SQLManager.h"
#include "home/GuideUnavailableViewController.h"
#include "home/MenuViewController.h"
#include "library/GuideOpener.h"
#include "library/GuideOpeningSeams.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/DocumentInteractionController.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "ui/KTObjectLink.h"

namespace kestroval {

using platform::NavigationController;
using platform::ViewController;

namespace {

// The text's whole number when it is one (digits with an optional sign), else none.
std::optional<long> guideLinkNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  long value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The stack that module screens go to: the tablet's right stack, the phone's main stack.
std::shared_ptr<NavigationController> guideActionWorkingStack() {
  if (KTDevice::isPad())
    if (auto& right = KTScreenShell::shared().rightNavigationController) return right();
  return KTScreenShell::mainStack();
}

bool linkFlagReadsAsTrue(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "true" || lower == "yes" || lower == "1";
}

// The link text with "title=<title>&" added to its query. A link without a query gets one: joined with
// "&" alone, the pair would sit in the path and the screen would never see the title.
std::string withTitlePair(const std::string& text, const std::string& title) {
  std::string pair = "title=" + platform::percentEncodeUnreserved(title) + "&";
  if (text.find('?') == std::string::npos) return text + "?" + pair;
  if (text.ends_with("&")) return text + pair;
  return text + "&" + pair;
}

std::optional<std::string> queryParam(KTURL& url, const std::string& key) {
  auto& params = url.queryParams();
  auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  return it->second;
}

}  // namespace

KTGuideAction& KTGuideAction::shared() {
  static platform::SharedSlot<KTGuideAction> slot([] { return std::make_shared<KTGuideAction>(); });
  return slot.get();
}

bool KTGuideAction::screenIsOfClass(const ViewController& screen, const std::string& className) {
  if (className == "MenuViewController") return typeid(screen) == typeid(MenuViewController);
  auto known = classTypes_.find(className);
  if (known == classTypes_.end()) {
    auto sample = KTScreenRegistry::sharedRegistry().makeScreen(className);
    std::optional<std::type_index> type;
    if (sample) {
      const auto& made = *sample;
      type = std::type_index(typeid(made));
    }
    known = classTypes_.emplace(className, type).first;
  }
  return known->second && *known->second == std::type_index(typeid(screen));
}

bool KTGuideAction::isGuideDownloaded(int guideId) {
  for (const auto& guide : DataController::sharedDataController().myGuides())
    if (guide && guide->guideId == guideId) return true;
  return false;
}

void KTGuideAction::popToGuidesScreen(bool animated) {
  const std::string guides = KTDevice::isPad() ? "GuideSelectViewController_iPad" : "GuideSelectViewController";
  auto& router = KTURLManager::sharedManager();
  bool popped = static_cast<bool>(router.popNavigationToClassAnimated(
      [this, guides](const ViewController& c) { return screenIsOfClass(c, guides); }, animated));
  // The guides screen is the main stack's first screen when it is not registered under its name.
  if (!popped)
    if (auto main = KTScreenShell::mainStack()) main->popToRootViewControllerAnimated(animated);
}

void KTGuideAction::loadGuide(const GuideSummary& guide) {
  try {
    GuideDataManager::sharedGuideDataManager().loadGuide(guide);
  } catch (const std::exception& e) {
    KT_LOG(std::string("opening a guide failed: ") + e.what());
  }
}

void KTGuideAction::pushGuide(int guideId) {
  bool wasOpen = GuideDataManager::sharedGuideDataManager().guideIsLoaded();
  if (wasOpen) {
    popToGuidesScreen(false);
    GuideDataManager::sharedGuideDataManager().unloadGuide();
  }
  for (const auto& guide : DataController::sharedDataController().myGuides()) {
    if (!guide || guide->guideId != guideId) continue;
    loadGuide(*guide);
    // A guide that did not open shows no empty home: the person is told, and the screen stays as it is.
    if (!GuideDataManager::sharedGuideDataManager().guideIsLoaded()) {
      GuideOpener::showLoadFailure();
      showLoadFailureWhereNoScreenIs();
      return;
    }
    pushMenuViewController(wasOpen);
    // A guide opened by a link runs as one opened from the list: a link to the guide already open never
    // comes here, so nothing starts twice.
    GuideOpener::startOpenGuidesUpdaters();
    // Another program may have taken the guide's database after the load read its record.
    leaveGuideWhoseDatabaseIsHeld();
    return;
  }
}

void KTGuideAction::showLoadFailureWhereNoScreenIs() {
  // A single-guide build has no guide list behind its guide: once the alert is closed, the screen under it
  // says the same instead of a bare bar on an empty ground.
  auto main = KTScreenShell::mainStack();
  if (!KTAppInfo::isStandalone() || !main || !main->viewControllers().empty()) return;
  main->setViewControllers({GuideUnavailableViewController::createWithTitleMessage(
                               GuideOpener::loadFailureTitle(), GuideOpener::loadFailureMessage())},
                           false);
}

void KTGuideAction::leaveGuideWhoseDatabaseIsHeld() {
  const std::string held = GuideOpener::heldDatabaseOfOpenGuide();
  if (held.empty() || GuideOpener::anOpeningRuns()) return;
  KT_LOG("the open guide's database is held by another program; the guide is closed");
  auto main = KTScreenShell::mainStack();
  if (!main) {
    GuideOpener::closeOpenGuide(main);
    return;
  }
  if (main->presentedViewController()) main->dismissViewControllerAnimatedCompletion(false);
  // The stack is set rather than popped: the screen that found the hold may be in the middle of its push,
  // which a pop would wait for, and the guide is not to be seen until then.
  auto stack = main->viewControllers();
  if (KTAppInfo::isStandalone() || stack.empty()) {
    GuideOpener::closeOpenGuide(main);
    if (!KTAppInfo::isStandalone()) return;
    main->setViewControllers({GuideUnavailableViewController::createWithTitleMessage(HeldFileAlert::titleFor(held),
                                                                                     HeldFileAlert::messageFor(held))},
                             false);
    return;
  }
  const std::string guides = KTDevice::isPad() ? "GuideSelectViewController_iPad" : "GuideSelectViewController";
  auto list = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return screenIsOfClass(*c, guides); });
  // The guide list is the main stack's first screen when it is not registered under its name; it closes
  // the guide as it shows.
  stack.erase(list == stack.end() ? stack.begin() + 1 : list + 1, stack.end());
  main->setViewControllers(stack, false);
  if (GuideDataManager::sharedGuideDataManager().guideIsLoaded()) GuideOpener::closeOpenGuide(main);
}

void KTGuideAction::pushMenuViewController(bool) {
  if (KTDevice::isPad()) {
    if (pushTabletHome) pushTabletHome();
    return;
  }
  // No home without an open guide.
  auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
  auto main = KTScreenShell::mainStack();
  if (!open || !main) return;
  // Made as the guides screen makes it, so a home opened by a link gets the same pull-down search.
  auto& make = GuideOpeningSeams::shared().makeMenuViewController;
  auto home = make ? make(false) : nullptr;
  if (!home) return;
  main->pushViewControllerAnimated(home, false);
}

void KTGuideAction::handleLoopingPenultimateClassAndEndClass(const std::string& penultimate, const std::string& end) {
  auto nav = guideActionWorkingStack();
  if (!nav) return;
  auto stack = nav->viewControllers();
  if (stack.size() > 1 && screenIsOfClass(*stack[stack.size() - 2], penultimate) &&
      screenIsOfClass(*stack.back(), end)) {
    stack.erase(stack.end() - 2);
    nav->setViewControllers(stack, false);
  }
  if (KTDevice::isPad() && !stack.empty()) {
    auto item = stack.front()->navigationItem();
    item->setHidesBackButton(true);
    item->setLeftBarButtonItem(nullptr);
    item->setBackBarButtonItem(nullptr);
  }
}

void KTGuideAction::launchPDFWithFileInNav(const std::string& file, const std::shared_ptr<NavigationController>& nav) {
  // The one safe join: a name that would lead outside the guide's folder names no file.
  auto path = SQLManager::sharedSQLManager().pathForResource(file);
  if (!path) {
    KT_LOG("a guide file link that leaves the guide's folder is not opened");
    return;
  }
  auto controller = platform::DocumentInteractionController::interactionControllerWithURL(*path);
  std::shared_ptr<platform::View> anchor = nav && nav->isViewLoaded() ? nav->view() : nullptr;
  if (!controller->presentOpenInMenuFromRectInViewAnimated({}, anchor, true)) {
    platform::AlertView::create(platform::localizedString("PDF_NO_SUPPORT"),
                                platform::localizedString("PDF_NO_SUPPORT_DESC"), {},
                                platform::localizedString("OKAY"))
        ->show();
  }
}

std::shared_ptr<KTURL> KTGuideAction::withTitle(const std::shared_ptr<KTURL>& url, const void* sender) const {
  std::string text = url->absoluteString();
  if (sender && sender != tabletLeftMenuSender) {
    const auto* row = static_cast<const KTObjectLink*>(sender);
    if (!row->title().empty()) return KTURL::URLWithString(withTitlePair(text, row->title()));
  }
  auto items = SQLManager::sharedSQLManager().getMenuItems();
  for (const auto& item : *items)
    if (item.url && *item.url == text) return KTURL::URLWithString(withTitlePair(text, item.caption().value_or("")));
  return url;
}

void KTGuideAction::handleActionGuideUrlAnimateInNavControllerIsModalSender(
    const std::shared_ptr<KTURL>& link, bool animated, std::shared_ptr<NavigationController> nav, bool isModal,
    const void* sender) {
  if (!link) return;
  auto& router = KTURLManager::sharedManager();
  auto& seams = KTRouterSeams::shared();
  std::string module = KTURLManager::getModule(*link).value_or("");
  long guideId = guideLinkNumber(link->componentAtIndex(1)).value_or(0);
  if (guideId < 1) {
    popToGuidesScreen(animated);
    return;
  }
  auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (guideId != (open ? open->guideId() : 0)) {
    router.setCallbackURL(link);
    if (!isGuideDownloaded(static_cast<int>(guideId))) {
      if (seams.redeemGuideWithId) seams.redeemGuideWithId(static_cast<int>(guideId));
      return;
    }
    pushGuide(static_cast<int>(guideId));
    if (KTDevice::isPad()) return;
    open = GuideDataManager::sharedGuideDataManager().currentGuide();
    // A guide that did not open has nothing to show at the link: the person was told why.
    if (!open || open->guideId() != guideId) return;
  }
  auto main = KTScreenShell::mainStack();
  if (!nav) {
    if (KTDevice::isPad()) {
      if (auto& right = KTScreenShell::shared().rightNavigationController) nav = right();
      if (main && main->presentedViewController()) main->dismissViewControllerAnimatedCompletion(true);
    } else {
      nav = main;
    }
  }
  router.setNavController(nav);
  if (module == "select") {
    router.setNavController(main);
    if (KTDevice::isPad()) popToGuidesScreen(animated);
    return;
  }
  if (module == "menu") {
    router.popNavigationToClassAnimated(
        [this](const ViewController& c) { return screenIsOfClass(c, "MenuViewController"); }, animated);
    return;
  }
  if (module == "update") {
    if (seams.startUpdaterAndShowUpdate) seams.startUpdaterAndShowUpdate();
    return;
  }
  if (module == "scanner") {
    router.launchUrlString("kestroval://scanner/");
    return;
  }
  auto url = withTitle(link, sender);
  if (!url) return;
  int openId = open ? open->guideId() : 0;
  if (module == "externalApp") {
    auto id = guideLinkNumber(queryParam(*url, "i"));
    auto record = id ? SQLManager::sharedSQLManager().externalAppForID(static_cast<int>(*id)) : std::nullopt;
    if (!record || !record->is_object()) return;
    std::string native = record->value("ios_url", "");
    auto& app = platform::Application::sharedApplication();
    if (!native.empty() && app.canOpenURL(native)) {
      app.openURL(native);
      return;
    }
    std::string web = platform::stringWithObjectFormat(
        "kestroval://guide/%@/web/?dataSource=%@&title=%@",
        {std::to_string(openId), platform::percentEncodeUnreserved(record->value("url", "")),
         platform::percentEncodeUnreserved(record->value("name", ""))});
    router.launchUrlAnimatedInNavControllerIsModalSender(KTURL::URLWithString(web), animated, nav, isModal, sender);
    return;
  }
  if (module == "web" && seams.attemptToLaunchGooglePlusNativeURL) {
    if (auto page = queryParam(*url, "dataSource"); page && seams.attemptToLaunchGooglePlusNativeURL(*page)) return;
  }
  auto& params = url->queryParams();
  if (module == "googleMaps") params["outdoor"] = "1";
  if (module == "indoorMaps") params["outdoor"] = "0";
  if ((module == "maps" || module == "map") && !params.count("outdoor")) params["outdoor"] = "0";
  if (module == "messages") {
    auto inbox = queryParam(*url, "i").value_or("");
    auto inboxes = SQLManager::sharedSQLManager().messagesInboxIDs();
    if (std::find(inboxes.begin(), inboxes.end(), inbox) == inboxes.end()) return;
    if (queryParam(*url, "m")) {
      auto items = SQLManager::sharedSQLManager().getMenuItems();
      for (const auto& item : *items) {
        if (item.getValueForParam("i") != inbox) continue;
        auto rebuilt = KTURL::URLWithString(url->absoluteString() + "&title=" +
                                            platform::percentEncodeUnreserved(item.caption().value_or("")));
        if (rebuilt) url = rebuilt;
        break;
      }
    }
  }
  if (module == "pdf") {
    auto file = queryParam(*url, "file").value_or("");
    if (linkFlagReadsAsTrue(queryParam(*url, "ext").value_or(""))) {
      launchPDFWithFileInNav(file, nav);
      return;
    }
    router.launchUrlInNavController(
        KTURL::URLWithString(platform::stringWithObjectFormat("kestroval://guide/%@/web/?dataSource=%@",
                                                              {std::to_string(openId), platform::percentEncodeUnreserved(file)})),
        nav);
    return;
  }
  if (module == "poi") handleLoopingPenultimateClassAndEndClass("PoiViewController", "KTMapsViewController");
  if (module == "event") handleLoopingPenultimateClassAndEndClass("EventViewController", "KTMapsViewController");
  if (module == "maps") {
    handleLoopingPenultimateClassAndEndClass("KTMapsViewController", "PoiViewController");
    handleLoopingPenultimateClassAndEndClass("KTMapsViewController", "EventViewController");
  }
  auto before = nav ? nav->topViewController() : nullptr;
  router.showModuleScreen(url, animated, nav, isModal);
  // From the tablet's left menu a screen replaces the right stack and has no way back.
  bool fromLeftMenu = KTDevice::isPad() && sender && sender == tabletLeftMenuSender;
  auto shown = nav ? nav->topViewController() : nullptr;
  if (fromLeftMenu && shown && shown != before) {
    nav->setViewControllers({shown}, false);
    shown->navigationItem()->setLeftBarButtonItem(nullptr);
    shown->navigationItem()->setHidesBackButton(true);
    // Its title was placed beside the back button it had while pushed: it moves to the bar's edge (a
    // title view of the screen's own stays as it is).
    auto modular = std::dynamic_pointer_cast<ModularViewController>(shown);
    if (modular && std::dynamic_pointer_cast<LeftAdjustedTitleView>(shown->navigationItem()->titleView()))
      modular->reapplyTitle();
  }
}

void installGuideAction() {
  KTAppShellParts::shared().leaveGuideWhoseDatabaseIsHeld = [] { KTGuideAction::shared().leaveGuideWhoseDatabaseIsHeld(); };
  KTRouterSeams::shared().handleActionGuideUrl = [](const std::shared_ptr<KTURL>& url, bool animated,
                                                    std::shared_ptr<NavigationController> nav, bool isModal,
                                                    const void* sender) {
    KTGuideAction::shared().handleActionGuideUrlAnimateInNavControllerIsModalSender(url, animated, std::move(nav),
                                                                                     isModal, sender);
  };
  GuideOpeningSeams::shared().makeMenuViewController = [](bool openingFromGuideSelect) -> std::shared_ptr<ViewController> {
    auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
    if (!open) return nullptr;
    // Made by its class name, as a link would make it, so that an applied update makes it anew.
    auto home = std::dynamic_pointer_cast<MenuViewController>(KTScreenRegistry::sharedRegistry().makeScreen("MenuViewController"));
    if (!home) home = std::make_shared<MenuViewController>();
    home->setGuide(open);
    home->setOpeningFromGuideSelect(openingFromGuideSelect);
    return home;
  };
  KTScreenRegistry::sharedRegistry().registerScreen("MenuViewController",
                                                    [] { return std::make_shared<MenuViewController>(); });
}

}  // namespace kestroval
