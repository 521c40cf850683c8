// Journeys through the application as the executable composes it (the composed-application fixture, with
// the demo service): the demo account opens its cards from the drawer, changes one in the editor and sees
// it in the list; an attempt to save a card without a title is refused and changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "accounts/SignInViewController.h"
#include "app/KTAppManager.h"
#include "exe/EmbeddedDemoService.h"
#include "fake-service/FakeService.h"
#include "home/drawer/ContextMenuNavController.h"
#include "people/cards/CardsListViewController.h"
#include "people/cards/EditCardViewController.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TextField.h"
#include "platform/kit/View.h"
#include "service/KTUserSessionManager.h"
#include "support/composed/ComposedApplication.h"

namespace {

using kestroval::EmbeddedDemoService;

class CardsJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  }

  template <class Screen>
  std::shared_ptr<Screen> topOfModal() {
    auto modal = std::dynamic_pointer_cast<platform::NavigationController>(app.mainStack()->presentedViewController());
    return modal ? std::dynamic_pointer_cast<Screen>(modal->topViewController()) : nullptr;
  }
  void tapView(const platform::View& view) {
    const auto frame = view.convertRectToView(view.bounds(), nullptr);
    ASSERT_TRUE(app.tapPoint(frame.midX(), frame.midY()));
  }
  kestroval::ContextMenuNavController& drawer() {
    auto nav = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
        kestroval::KTAppManager::sharedManager().contextNavMenuController());
    EXPECT_TRUE(nav);
    return *nav;
  }
  void signInAsTheDemoAccount() {
    drawer().showMenu();
    ASSERT_TRUE(app.tap("Sign In"));
    ASSERT_TRUE(app.waitFor("or use an existing account"));
    auto screen = topOfModal<kestroval::SignInViewController>();
    ASSERT_TRUE(screen);
    tapView(*screen->emailField());
    ASSERT_TRUE(app.type(EmbeddedDemoService::kDemoAccountEmail));
    tapView(*screen->passwordField());
    ASSERT_TRUE(app.type(std::string(EmbeddedDemoService::kDemoAccountPassword) + "\n"));
    ASSERT_TRUE(app.waitUntil([] { return kestroval::KTUserSessionManager::sharedManager().doesUserExist(); }));
    ASSERT_TRUE(app.waitUntil([this] { return app.mainStack()->presentedViewController() == nullptr; }));
  }
  void openCardsFromTheDrawer() {
    drawer().showMenu();
    ASSERT_TRUE(app.tap("Cards"));
    ASSERT_TRUE(app.waitForScreen("CardsListViewController"));
    ASSERT_TRUE(app.waitFor("Product Designer")) << app.textsForMessage();
  }

  support::ComposedApplication app;
};

TEST_F(CardsJourney, TheDemoAccountChangesACardFromTheDrawersCardsRow) {
  signInAsTheDemoAccount();
  openCardsFromTheDrawer();
  EXPECT_TRUE(app.shows("Organiser"));
  EXPECT_FALSE(app.shows("Contact cards")) << "a user with cards gets no tutorial";

  ASSERT_TRUE(app.tap("Product Designer"));
  ASSERT_TRUE(app.waitForScreen("EditCardViewController"));
  auto editor = topOfModal<kestroval::EditCardViewController>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->titleField()->text(), "Product Designer");
  tapView(*editor->titleField());
  for (size_t i = 0; i < std::string("Designer").size(); ++i) editor->titleField()->deleteBackward();
  ASSERT_TRUE(app.type("Lead\n"));
  ASSERT_TRUE(app.tap("Save"));
  ASSERT_TRUE(app.waitForScreen("CardsListViewController"));
  ASSERT_TRUE(app.waitFor("Product Lead")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([this] { return !app.service().requestsTo("POST", "/ua/v1/card/").empty(); }));
  const auto sent = app.service().requestsTo("POST", "/ua/v1/card/").back();
  EXPECT_NE(sent.body.find("Product Lead"), std::string::npos);
  EXPECT_NE(sent.body.find("demo-card-work"), std::string::npos) << "the changed card keeps its id";
}

TEST_F(CardsJourney, ACardWithoutATitleIsRefusedAndNothingIsSent) {
  signInAsTheDemoAccount();
  openCardsFromTheDrawer();
  ASSERT_TRUE(app.tap("Add contact card"));
  ASSERT_TRUE(app.waitForScreen("EditCardViewController"));
  ASSERT_TRUE(app.tap("Save card"));
  ASSERT_TRUE(app.waitFor("Invalid Input")) << app.textsForMessage();
  EXPECT_TRUE(app.isShowing("EditCardViewController"));
  EXPECT_TRUE(app.service().requestsTo("POST", "/ua/v1/card/").empty());
}

// A link cannot open the cards list: it belongs to the drawer, signed in.
TEST(CardsLink, ALinkToTheCardsListOpensNothing) {
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    SCOPED_TRACE(device == support::ComposedApplication::Device::Phone ? "phone" : "tablet");
    support::ComposedApplication app(device);
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    // The guide's home (a tablet's left menu), where a link arrives.
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"));
    const auto screens = app.visibleScreens();
    app.openLink("kestroval://guide/101/cardsList/");
    app.passTime(2);
    EXPECT_FALSE(app.isShowing("CardsListViewController")) << app.textsForMessage();
    EXPECT_EQ(app.visibleScreens(), screens);
  }
}

}  // namespace
