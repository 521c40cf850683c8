#pragma once
// A phone (or tablet) screen whose window shows the application's main stack with one root screen, the
// shell's slots pointing at them, and a drawer that records what it is asked (and one that also keeps the
// rows a screen hands it). Screens of the test kind record the parameters they were set up with.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTNavigationController.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/ModularViewController.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "support/ScreenFixture.h"
#include "ui/KTAppShell.h"
#include "ui/KTObjectLink.h"

namespace apptest {

class TestScreen : public kestroval::ModularViewController {
 public:
  explicit TestScreen(std::string name = "Screen", bool modal = false) : name_(std::move(name)), modal_(modal) {}
  const std::string& name() const { return name_; }
  bool isModal() const override { return modal_; }
  void setupWithParameters(const kestroval::KTParameters& parameters) override {
    ModularViewController::setupWithParameters(parameters);
    ++setups;
  }
  bool canSwipeBodyToRevealContextMenu() const override { return swipes; }
  int setups = 0;
  bool swipes = false;

 private:
  std::string name_;
  bool modal_;
};

class RecordingDrawer : public kestroval::KTContextDrawer {
 public:
  RecordingDrawer() : view_(platform::View::create(platform::Rect(0, 0, 320, 568))) {
    // The phone drawer: 320 wide at the right of a 320-point screen.
    view_->setFrame(platform::Rect(0, 0, 320, 568));
  }
  std::shared_ptr<platform::View> view() override { return view_; }
  bool isContextMenuEmpty() override { return empty; }
  void clearMenu() override { calls.push_back("clearMenu"); }
  void refreshMenu() override { calls.push_back("refreshMenu"); }
  void showhideMenu() override { calls.push_back("showhideMenu"); }
  void showMenu() override { calls.push_back("showMenu"); }
  void showMenuWithDuration(double d) override { calls.push_back("showMenu " + std::to_string(d)); }
  void hideMenu() override { calls.push_back("hideMenu"); }
  void hideMenuWithDuration(double d) override { calls.push_back("hideMenu " + std::to_string(d)); }
  void scaleView() override { calls.push_back("scaleView"); }
  bool empty = false;
  std::vector<std::string> calls;

 private:
  std::shared_ptr<platform::View> view_;
};

// A drawer that keeps the rows a screen gives it.
class MenuRecordingDrawer : public RecordingDrawer {
 public:
  void addShareMenuItemMenuTitleMenuItems(const std::shared_ptr<kestroval::KTObjectLink>& shareItem,
                                          const std::optional<std::string>& title,
                                          const std::optional<std::vector<std::shared_ptr<kestroval::KTObjectLink>>>& rows) override {
    share = shareItem;
    groupTitle = title;
    items = rows.value_or(std::vector<std::shared_ptr<kestroval::KTObjectLink>>{});
  }
  std::shared_ptr<platform::NavigationController> navController() override { return stack; }
  std::vector<std::string> itemTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : items) titles.push_back(item->title());
    return titles;
  }
  std::shared_ptr<platform::NavigationController> stack =
      platform::NavigationController::create(std::make_shared<platform::ViewController>());
  std::shared_ptr<kestroval::KTObjectLink> share;
  std::optional<std::string> groupTitle;
  std::vector<std::shared_ptr<kestroval::KTObjectLink>> items;
};

class ScreenStackFixture : public support::ScreenFixture {
 protected:
  ScreenStackFixture() { showMainStack(); }
  ~ScreenStackFixture() override {
    kestroval::KTAppShell::shared() = {};
    kestroval::KTScreenShell::shared() = {};
  }

  // A tablet from here on, with a fresh main stack.
  void switchToTablet() {
    useTablet();
    showMainStack();
  }

  std::shared_ptr<TestScreen> pushScreen(const std::string& name, bool animated = false) {
    auto screen = std::make_shared<TestScreen>(name);
    screen->setTitle(name);
    main->pushViewControllerAnimated(screen, animated);
    return screen;
  }

  std::shared_ptr<TestScreen> root;
  std::shared_ptr<kestroval::KTNavigationController> main;
  std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();

 private:
  void showMainStack() {
    root = std::make_shared<TestScreen>("Home");
    root->setTitle("Home");
    main = kestroval::KTNavigationController::createWithRootViewController(root);
    window->setRootViewController(main);
    auto nav = main;
    auto w = window;
    kestroval::KTAppShell::shared().navigationController = [nav] { return nav; };
    kestroval::KTAppShell::shared().window = [w] { return w; };
    auto d = drawer;
    kestroval::KTScreenShell::shared().contextDrawer = [d] { return d; };
  }
};

}  // namespace apptest
