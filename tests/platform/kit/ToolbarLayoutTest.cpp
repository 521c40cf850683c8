#include <gtest/gtest.h>

#include <map>

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/KitTestSupport.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Touches.h"

using namespace platform;

namespace {

// Items written as "A40" (a 40-point custom view named A), "flex" and "fix30" (a 30-point fixed space).
struct Bar {
  std::shared_ptr<Toolbar> toolbar;
  std::vector<std::shared_ptr<BarButtonItem>> items;
  std::map<std::string, std::shared_ptr<View>> views;

  Bar(const std::vector<std::string>& words, double width) {
    toolbar = Toolbar::create(Rect(0, 0, width, Toolbar::kHeight));
    for (const auto& word : words) {
      if (word == "flex") {
        items.push_back(BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace));
      } else if (word.rfind("fix", 0) == 0) {
        auto space = BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
        space->setWidth(std::stod(word.substr(3)));
        items.push_back(space);
      } else {
        auto view = View::create(Rect(0, 0, std::stod(word.substr(1)), 30));
        views[word.substr(0, 1)] = view;
        items.push_back(BarButtonItem::createWithCustomView(view));
      }
    }
    toolbar->setItems(items);
    toolbar->layoutIfNeeded();
  }
  double x(const std::string& name) const { return views.at(name)->frame().origin.x; }
};

struct LayoutCase {
  const char* name;
  std::vector<std::string> items;
  std::map<std::string, double> expectedX;
};

class ToolbarLayout : public ::testing::TestWithParam<LayoutCase> {};

// A 320-point bar keeps 12 points at each end and 10 between items; flexible spaces share what is left.
TEST_P(ToolbarLayout, ItemsSitWhereTheSpacesPutThem) {
  kittest::KitFixture f;
  const auto& c = GetParam();
  Bar bar(c.items, 320);
  for (const auto& [name, x] : c.expectedX) {
    EXPECT_DOUBLE_EQ(bar.x(name), x) << name;
    EXPECT_DOUBLE_EQ(bar.views.at(name)->frame().origin.y, 7) << name;
    EXPECT_EQ(bar.views.at(name)->superview(), bar.toolbar) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolbarLayout,
    ::testing::Values(
        LayoutCase{"FlexibleSpacePushesTheLastItemToTheRightEnd", {"A40", "flex", "B60"}, {{"A", 12}, {"B", 248}}},
        LayoutCase{"TwoFlexibleSpacesCentreAnItem", {"flex", "A40", "flex"}, {{"A", 140}}},
        LayoutCase{"FlexibleSpacesShareTheRoomEqually", {"A40", "flex", "B40", "flex", "C40"},
                   {{"A", 12}, {"B", 140}, {"C", 268}}},
        LayoutCase{"FixedSpaceKeepsItsWidth", {"A40", "fix30", "B40"}, {{"A", 12}, {"B", 102}}},
        LayoutCase{"FixedBesideFlexible", {"A40", "fix20", "flex", "B40"}, {{"A", 12}, {"B", 268}}},
        LayoutCase{"WithoutSpacesItemsPackFromTheLeft", {"A40", "B40"}, {{"A", 12}, {"B", 62}}},
        LayoutCase{"AnOverfullBarLeavesFlexibleSpacesEmpty", {"A200", "flex", "B200"}, {{"A", 12}, {"B", 232}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Toolbar, AWiderBarAfterATurnMovesTheItemsWithIt) {
  kittest::KitFixture f;
  Bar bar({"A40", "flex", "B60"}, 320);
  bar.toolbar->setFrame(Rect(0, 0, 568, Toolbar::kHeight));
  bar.toolbar->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(bar.x("B"), 568 - 12 - 60);
  EXPECT_DOUBLE_EQ(bar.items[1]->view()->frame().size.width, 568 - 24 - 40 - 60 - 20);
}

TEST(Toolbar, ChangingASpacesWidthOrTheItemsLaysTheBarOutAgain) {
  kittest::KitFixture f;
  Bar bar({"A40", "fix30", "B40"}, 320);
  bar.items[1]->setWidth(50);
  bar.toolbar->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(bar.x("B"), 122);

  auto c = View::create(Rect(0, 0, 40, 30));
  bar.toolbar->setItems({BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace),
                         BarButtonItem::createWithCustomView(c)});
  bar.toolbar->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(c->frame().origin.x, 268);
  EXPECT_EQ(bar.views["A"]->superview(), nullptr);
  EXPECT_EQ(bar.views["B"]->superview(), nullptr);
}

TEST(Toolbar, TheStacksToolbarShowsTheTopControllersItemsAndTheirTapsRunTheirActions) {
  kittest::KitFixture f;
  int saved = 0, trashed = 0;
  auto save = BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::Save, [&](BarButtonItem&) { ++saved; });
  auto trash = BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::Trash, [&](BarButtonItem&) { ++trashed; });
  trash->setEnabled(false);
  auto first = std::make_shared<ViewController>();
  first->setToolbarItems({save});
  auto second = std::make_shared<ViewController>();
  second->setToolbarItems({BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace), trash});
  auto nav = NavigationController::create(first);
  nav->setToolbarHidden(false);
  f.window->setRootViewController(nav);
  f.window->layoutIfNeeded();

  EXPECT_EQ(nav->toolbar()->items(), first->toolbarItems());
  EXPECT_DOUBLE_EQ(nav->toolbar()->frame().maxY(), f.window->bounds().size.height);
  f.window->layoutIfNeeded();
  ASSERT_TRUE(save->view());
  Touches::tap(*save->view());
  EXPECT_EQ(saved, 1);

  nav->pushViewControllerAnimated(second, false);
  f.settle();
  f.window->layoutIfNeeded();
  EXPECT_EQ(nav->toolbar()->items(), second->toolbarItems());
  ASSERT_TRUE(trash->view());
  EXPECT_DOUBLE_EQ(trash->view()->frame().maxX(), 320 - 12);
  Touches::tap(*trash->view());
  EXPECT_EQ(trashed, 0);

  nav->popViewControllerAnimated(false);
  f.settle();
  EXPECT_EQ(nav->toolbar()->items(), first->toolbarItems());
}

}  // namespace
