// Sharing from the context drawer's share sheet as a person does, in the application as the executable
// composes it: whatever is shared (the guide, a session, a place, an album, a photo) and on whichever
// channel (Twitter, Facebook, a text message, a mail), the text carries the thing's whole address on the
// build's mobile site, and the mail composer shows the HTML body as words and a link, never as tags.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/KTAppManager.h"
#include "details/event/EventViewController.h"
#include "details/poi/PoiViewController.h"
#include "feeds/photos/AlbumViewController.h"
#include "feeds/photos/PhotoViewController.h"
#include "home/MenuViewController.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/FacebookShareDialog.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "HarbourGuide.h"
#include "TabletPopover.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

constexpr const char* kGuideAddress = "https://m.kestroval.example/guide/101/";

// Every build the project makes names its mobile site, on the maker's example domain as its main site.
TEST(ShareBuilds, EveryBuildNamesItsMobileSiteHost) {
  const std::filesystem::path builds = KESTROVAL_DEMO_BUILDS;
  const std::filesystem::path shipped = platform::Sandbox::resources();
  for (const auto& resources :
       {shipped, builds / "passcode", builds / "single", builds / "agreement"}) {
    SCOPED_TRACE(resources.string());
    platform::Sandbox::setResources(resources);
    EXPECT_EQ(platform::Bundle::mainBundle().stringForInfoDictionaryKey("KTMobileSiteHost"), "m.kestroval.example");
  }
  platform::Sandbox::setResources(shipped);
}

std::shared_ptr<kestroval::ContextMenuShareViewController> drawersShareSheet() {
  auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
  auto top = drawer ? drawer->navController()->topViewController() : nullptr;
  return std::dynamic_pointer_cast<kestroval::ContextMenuShareViewController>(top);
}

// One thing to share: the link that opens its screen, the screen once shown, the drawer's share row and
// the address's path under the guide's.
struct Shared {
  const char* kind;
  const char* link;
  std::function<std::shared_ptr<kestroval::ModularViewController>(ComposedApplication&)> screen;
  std::function<std::string(kestroval::ModularViewController&)> shareRow;
  std::function<std::string(kestroval::ModularViewController&)> path;
};

template <class Screen>
std::function<std::shared_ptr<kestroval::ModularViewController>(ComposedApplication&)> shown() {
  return [](ComposedApplication& app) { return support::shownScreenIn<Screen>(app.window()); };
}

std::function<std::string(kestroval::ModularViewController&)> fixed(const std::string& text) {
  return [text](kestroval::ModularViewController&) { return text; };
}

const std::vector<Shared>& sharedThings() {
  static const std::vector<Shared> things = {
      // A tablet shows the guide's menu on the left and its home screen in the right pane, whose bar has the
      // context menu.
      {"guide", "kestroval://guide/101/menu",
       [](ComposedApplication& app) -> std::shared_ptr<kestroval::ModularViewController> {
         if (app.isTablet()) return exetest::rightPaneScreen<kestroval::ModularViewController>(app);
         return support::shownScreenIn<kestroval::MenuViewController>(app.window());
       },
       fixed("Share Guide"), fixed("")},
      {"session", "kestroval://guide/101/event/?id=1", shown<kestroval::EventViewController>(), fixed("Share this session"),
       fixed("event/1/")},
      {"place", "kestroval://guide/101/poi/?id=1", shown<kestroval::PoiViewController>(),
       [](kestroval::ModularViewController& page) {
         return platform::stringWithLocalizedFormat(platform::localizedString("SHARE_THIS_POI"),
                                                    {static_cast<kestroval::PoiViewController&>(page).poiTitle()});
       },
       fixed("poi/1/")},
      {"album", "kestroval://guide/101/photos/?id=1", shown<kestroval::AlbumViewController>(), fixed("Share Album"),
       fixed("album/1/")},
      {"photo", "kestroval://guide/101/photo/?albumId=1&index=0", shown<kestroval::PhotoViewController>(),
       fixed("Share Photo"),
       [](kestroval::ModularViewController& viewer) { return "album/1/photo/" + viewer.getShareContentId().value_or("") + "/"; }},
  };
  return things;
}

// What a channel of the sheet composed, read from the composer it presented, which is then cancelled.
std::string composedOn(ComposedApplication& app, kestroval::ContextMenuShareViewController& sheet, const std::string& channel) {
  if (channel == "Twitter") {
    auto tweet = std::dynamic_pointer_cast<platform::ComposeViewController>(sheet.presentedViewController());
    if (!tweet) return "no tweet sheet";
    const std::string text = tweet->initialText();
    tweet->finishWithResult(platform::ComposeViewControllerResult::Cancelled);
    return text;
  }
  if (channel == "Facebook") {
    auto post = std::dynamic_pointer_cast<platform::FacebookShareDialog>(sheet.presentedViewController());
    if (!post) return "no post dialog";
    const std::string text = post->initialText();
    post->finishWithResult(platform::FacebookShareDialogResult::Cancelled);
    return text;
  }
  if (channel == "Text") {
    auto message = support::shownScreenIn<platform::MessageComposeViewController>(app.window());
    if (!message) return "no message composer";
    const std::string text = message->body();
    message->finishWithResult(platform::MessageComposeResult::Cancelled);
    return text;
  }
  auto mail = support::shownScreenIn<platform::MailComposeViewController>(app.window());
  if (!mail) return "no mail composer";
  // What the person sees of the body: its words and its address, not a tag.
  bool addressShown = false;
  for (const auto& text : app.texts()) {
    EXPECT_EQ(text.find("</"), std::string::npos) << "the composer shows a tag: " << text;
    EXPECT_EQ(text.find("<p>"), std::string::npos) << "the composer shows a tag: " << text;
    EXPECT_EQ(text.find("href"), std::string::npos) << "the composer shows a tag: " << text;
    addressShown |= text.find(kGuideAddress) != std::string::npos;
  }
  EXPECT_TRUE(addressShown) << app.textsForMessage();
  const std::string text = mail->messageBody();
  mail->finishWithResult(platform::MailComposeResult::Cancelled);
  return text;
}

class ShareJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(ShareJourney, EveryThingSharedOnEveryChannelCarriesItsWholeAddressAndTheMailShowsNoTag) {
  ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  // A device with every channel: an account of each service, mail and text messages.
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, true);
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Facebook, true);
  platform::MessageComposeViewController::setCanSendText(true);
  platform::MailComposeViewController::setCanSendMail(true);
  for (const auto& thing : sharedThings()) {
    SCOPED_TRACE(thing.kind);
    ASSERT_TRUE(app.openLink(thing.link));
    std::shared_ptr<kestroval::ModularViewController> screen;
    ASSERT_TRUE(app.waitUntil([&] { return (screen = thing.screen(app)) != nullptr; })) << app.textsForMessage();
    // A photo is shared with its picture, which has to have come first.
    if (screen->offersSharedImage()) {
      ASSERT_TRUE(app.waitUntil([&] { return screen->getSharedImage() != nullptr; }));
    }
    // The home's first showing offers pulling down to search, over its bar; a tap closes the hint.
    if (app.waitFor("Pull down to search this guide", 1)) {
      ASSERT_TRUE(app.tapPoint(app.window()->bounds().size.width - 20, 20));
      app.settle();
    }
    const std::string address = kGuideAddress + thing.path(*screen);
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item && item->customView()) << "no context menu button";
    platform::Touches::tap(*item->customView());
    app.settle();
    const std::string row = thing.shareRow(*screen);
    ASSERT_TRUE(app.waitFor(row)) << row << app.textsForMessage();
    ASSERT_TRUE(app.tap(row));
    ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
    app.settle();
    auto sheet = drawersShareSheet();
    ASSERT_TRUE(sheet);
    for (const std::string channel : {"Twitter", "Facebook", "Text", "Email"}) {
      SCOPED_TRACE(channel);
      ASSERT_TRUE(app.tap(channel)) << app.textsForMessage();
      app.settle();
      if (channel == "Email" && std::string(thing.kind) == "session") {
        if (auto picture = app.capture()) support::keepSnapshot(*picture, "shared-session-mail.png");
      }
      const std::string text = composedOn(app, *sheet, channel);
      app.settle();
      EXPECT_NE(text.find(address), std::string::npos) << text << "\nwants " << address;
      EXPECT_EQ(text.find("https:///"), std::string::npos) << text;
    }
    // Back from the sheet to the drawer's menu, and the drawer closed by its button, for the next thing.
    ASSERT_TRUE(app.tap("Back")) << app.textsForMessage();
    app.settle();
    platform::Touches::tap(*item->customView());
    app.settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShareJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const ::testing::TestParamInfo<ComposedApplication::Device>& info) {
                           return info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone";
                         });

}  // namespace
