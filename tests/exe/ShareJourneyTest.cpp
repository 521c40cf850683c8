// Sharing from the context drawer's share sheet as a person does, in the application as the executable
// composes it: whatever is shared (the guide, a session, a place, a map, an album, a photo, a link's own
// text) and on whichever channel (Twitter, Facebook, a text message, a mail), the text carries the thing's
// whole address on the build's mobile site, and the mail composer shows the HTML body as words and links,
// never as tags: words with "<", "&" or an anchor in them show as they are, and every link of the mail
// leads where its text says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "SearchHint.h"
#include "app/KTAppManager.h"
#include "details/event/EventViewController.h"
#include "details/poi/PoiViewController.h"
#include "feeds/photos/AlbumViewController.h"
#include "feeds/photos/PhotoViewController.h"
#include "data/Database.h"
#include "maps/MapsViewController.h"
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

// Words that an HTML body would read as markup: an ampersand, a made-up tag, and an anchor whose text
// names one address while it leads to another.
const std::string kHostileWords = "Q&A <Live> <a href=\"https://elsewhere.example/\">https://m.kestroval.example/</a>";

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
// the address's path under the guide's; a link that opens the share sheet itself has no screen and no
// row. `words` are the thing's words that the mail must show as they are.
struct Shared {
  const char* kind;
  std::string link;
  std::function<std::shared_ptr<kestroval::ModularViewController>(ComposedApplication&)> screen;
  std::function<std::string(kestroval::ModularViewController&)> shareRow;
  std::function<std::string(kestroval::ModularViewController&)> path;
  std::string words;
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
       fixed("Share Guide"), fixed(""), ""},
      {"session", "kestroval://guide/101/event/?id=1", shown<kestroval::EventViewController>(), fixed("Share this session"),
       fixed("event/1/"), ""},
      {"place", "kestroval://guide/101/poi/?id=1", shown<kestroval::PoiViewController>(),
       [](kestroval::ModularViewController& page) {
         return platform::stringWithLocalizedFormat(platform::localizedString("SHARE_THIS_POI"),
                                                    {static_cast<kestroval::PoiViewController&>(page).poiTitle()});
       },
       fixed("poi/1/"), ""},
      // The hall's map, renamed by the test with the words.
      {"map", "kestroval://guide/101/Maps/", shown<kestroval::MapsViewController>(), fixed("Share Map"),
       fixed("map/1/"), kHostileWords},
      {"album", "kestroval://guide/101/photos/?id=1", shown<kestroval::AlbumViewController>(), fixed("Share Album"),
       fixed("album/1/"), ""},
      {"photo", "kestroval://guide/101/photo/?albumId=1&index=0", shown<kestroval::PhotoViewController>(),
       fixed("Share Photo"),
       [](kestroval::ModularViewController& viewer) { return "album/1/photo/" + viewer.getShareContentId().value_or("") + "/"; },
       ""},
      // A link from anywhere that asks the sheet to share its text, the guide's address in it.
      {"link's text",
       "kestroval://guide/101/ctxshare/?text=" + platform::percentEncodeUnreserved(kHostileWords + " " + kGuideAddress),
       nullptr, nullptr, fixed(""), kHostileWords},
  };
  return things;
}

// Every link of an HTML body leads where its text says.
void expectEveryLinkLeadsWhereItSays(const std::string& body) {
  static const std::regex anchor("<a href=\"([^\"]*)\">([^<]*)</a>");
  size_t links = 0;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), anchor); it != std::sregex_iterator(); ++it, ++links)
    EXPECT_EQ((*it)[1].str(), (*it)[2].str()) << body;
  size_t opened = 0;
  for (size_t at = body.find("<a "); at != std::string::npos; at = body.find("<a ", at + 1)) ++opened;
  EXPECT_EQ(opened, links) << "a link of another form: " << body;
}

// What a channel of the sheet composed, read from the composer it presented, which is then cancelled.
std::string composedOn(ComposedApplication& app, kestroval::ContextMenuShareViewController& sheet, const std::string& channel,
                       const std::string& words) {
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
  // What the person sees of the body: its words as they are, its address, and no tag of its own.
  bool addressShown = false, wordsShown = words.empty();
  for (std::string text : app.texts()) {
    addressShown |= text.find(kGuideAddress) != std::string::npos;
    if (!words.empty()) {
      for (size_t at = text.find(words); at != std::string::npos; at = text.find(words)) {
        text.erase(at, words.size());
        wordsShown = true;
      }
    }
    EXPECT_EQ(text.find("</"), std::string::npos) << "the composer shows a tag: " << text;
    EXPECT_EQ(text.find("<p>"), std::string::npos) << "the composer shows a tag: " << text;
    EXPECT_EQ(text.find("href"), std::string::npos) << "the composer shows a tag: " << text;
  }
  EXPECT_TRUE(addressShown) << app.textsForMessage();
  EXPECT_TRUE(wordsShown) << "wants " << words << "\n" << app.textsForMessage();
  const std::string text = mail->messageBody();
  EXPECT_TRUE(mail->isBodyHTML());
  expectEveryLinkLeadsWhereItSays(text);
  mail->finishWithResult(platform::MailComposeResult::Cancelled);
  return text;
}

// Each channel of the sheet in turn: the text carries the address whole, and a mail carries it as a link.
void shareOnEveryChannel(ComposedApplication& app, kestroval::ContextMenuShareViewController& sheet, const Shared& thing,
                         const std::string& address) {
  for (const std::string channel : {"Twitter", "Facebook", "Text", "Email"}) {
    SCOPED_TRACE(channel);
    ASSERT_TRUE(app.tap(channel)) << app.textsForMessage();
    app.settle();
    if (channel == "Email" && (std::string(thing.kind) == "session" || !thing.words.empty())) {
      const std::string name = std::string("shared-") + (thing.screen ? thing.kind : "link-text") + "-mail.png";
      if (auto picture = app.capture()) support::keepSnapshot(*picture, name);
    }
    const std::string text = composedOn(app, sheet, channel, thing.words);
    app.settle();
    EXPECT_NE(text.find(address), std::string::npos) << text << "\nwants " << address;
    EXPECT_EQ(text.find("https:///"), std::string::npos) << text;
    if (channel == "Email") {
      EXPECT_NE(text.find("<a href=\"" + address + "\">" + address + "</a>"), std::string::npos) << text;
    } else if (!thing.words.empty()) {
      EXPECT_NE(text.find(thing.words), std::string::npos) << text;
    }
  }
}

// The hall's map (the showcase guide's map 1) takes the given name, as a guide's data may give it.
void nameTheHallWith(const std::string& name) {
  kestroval::Database guide((platform::Sandbox::documents() / "harbourfest" / "guide.db").string());
  ASSERT_TRUE(guide.open(kestroval::Database::OpenMode::ReadWrite));
  ASSERT_TRUE(guide.executeUpdate("UPDATE kestroval_map SET name = ? WHERE id = 1", {name}));
  ASSERT_EQ(guide.changes(), 1);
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
  nameTheHallWith(kHostileWords);
  for (const auto& thing : sharedThings()) {
    SCOPED_TRACE(thing.kind);
    ASSERT_TRUE(app.openLink(thing.link));
    if (!thing.screen) {
      ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
      app.settle();
      auto sheet = support::shownScreenIn<kestroval::ContextMenuShareViewController>(app.window());
      ASSERT_TRUE(sheet);
      shareOnEveryChannel(app, *sheet, thing, kGuideAddress);
      ASSERT_TRUE(app.tap("Back")) << app.textsForMessage();
      app.settle();
      continue;
    }
    std::shared_ptr<kestroval::ModularViewController> screen;
    ASSERT_TRUE(app.waitUntil([&] { return (screen = thing.screen(app)) != nullptr; })) << app.textsForMessage();
    // A photo is shared with its picture, which has to have come first.
    if (screen->offersSharedImage()) {
      ASSERT_TRUE(app.waitUntil([&] { return screen->getSharedImage() != nullptr; }));
    }
    // The home's first showing offers pulling down to search, over its bar; a tap closes the hint.
    ASSERT_NO_FATAL_FAILURE(exetest::closeTheSearchHintIfItCame(app));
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
    shareOnEveryChannel(app, *sheet, thing, address);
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
