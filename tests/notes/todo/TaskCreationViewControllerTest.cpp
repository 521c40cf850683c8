// The to-do sheet: where it rests and moves on a phone, how a drag decides between staying and closing,
// what it builds for its delegate, and the tablet's popup.
#include <nlohmann/json.hpp>

#include "TodoScreenFixture.h"
#include "app/screens/PopupNavigationViewController.h"
#include "notes/todo/TaskCreationSheetDelegate.h"
#include "notes/todo/TaskObjectDelegate.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"

namespace todotest {
namespace {

using kestroval::TaskCreationViewController;

// The tests open the to-do sheet over the main stack, work it with taps, drags, typed text and
// direct calls to its text field methods, then compare its frame, its place in the view tree and
// what its delegate was told. This delegate only records the calls and saves nothing. One instance
// serves every sheet opened within a test, so its records add up from sheet to sheet unless a test
// clears them. Opening and closing are animated, so settle comes before a check of the end state,
// and is left out where a test looks at a sheet still closing.
class RecordingSheetDelegate : public kestroval::TaskCreationSheetDelegate {
 public:
  void taskCreated(const std::shared_ptr<kestroval::KTTodo>& task) override { created.push_back(task); }
  void taskCreationCancelled() override { ++cancelled; }
  // Keeps the list id it was asked about and answers a fixed 12, so a test can follow both the
  // question and the answer into the finished item.
  int32_t newTaskRankForTaskListGUID(const std::string& id) override {
    askedFor = id;
    return 12;
  }
  void taskEdited(const std::shared_ptr<kestroval::KTTodo>& task) override { edited.push_back(task); }
  std::vector<std::shared_ptr<kestroval::KTTodo>> created, edited;
  int cancelled = 0;
  std::string askedFor;
};

// An object to attach to an item. Its display text and its name differ, so a test can tell which
// of them reached the sheet's label and which was kept in the item.
class Booth : public kestroval::TaskObjectDelegate {
 public:
  // std::nullopt makes an object that has a name but no link.
  explicit Booth(std::optional<std::string> url) : url_(std::move(url)) {}
  std::string taskObjectDisplayText() const override { return "Booth 5 (hall A)"; }
  std::optional<std::string> taskObjectName() const override { return "Booth 5"; }
  std::optional<std::string> taskObjectURL() const override { return url_; }

 private:
  std::optional<std::string> url_;
};

class TaskCreationViewControllerTest : public TodoScreenFixture {
 protected:
  // Opens with an empty default name and no view given, and returns only once the slide up has
  // ended. Without an object the sheet has nothing to refer to.
  std::shared_ptr<TaskCreationViewController> openSheet(std::shared_ptr<kestroval::TaskObjectDelegate> object = nullptr) {
    auto sheet = TaskCreationViewController::presentTaskCreationSheetWithDefaultNameTaskObjectInViewDelegate(
        "", std::move(object), nullptr, delegate);
    settle();
    return sheet;
  }
  double screenHeight() const { return platform::Screen::mainScreen().bounds().size.height; }
  // The top edge of a sheet of full height whose bottom edge meets the bottom of the main view.
  double restingTop() const { return main->view()->bounds().size.height - TaskCreationViewController::kSheetHeight; }
  // A drag in the main view's coordinates from a point of the sheet's title bar (or lower).
  void dragSheet(TaskCreationViewController& sheet, double fromY, double dx, double dy, double duration, int steps) {
    // The sheet is a subview of the main view, so its frame is already in the coordinates the drag
    // uses; fromY counts down from the sheet's top edge.
    const platform::Point start{160, sheet.view()->frame().origin.y + fromY};
    platform::Touches::drag(*main->view(), start, {start.x + dx, start.y + dy}, duration, steps);
    settle();
  }

  std::shared_ptr<RecordingSheetDelegate> delegate = std::make_shared<RecordingSheetDelegate>();
};

TEST_F(TaskCreationViewControllerTest, OnAPhoneItSlidesUpOverADarkMaskAndRestsOnTheBottom) {
  auto sheet = openSheet();
  auto view = sheet->view();
  EXPECT_EQ(view->superview(), main->view());
  EXPECT_DOUBLE_EQ(view->frame().origin.y, restingTop());
  EXPECT_DOUBLE_EQ(view->frame().size.width, platform::Screen::mainScreen().bounds().size.width);
  auto mask = sheet->maskView();
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->superview(), main->view());
  EXPECT_DOUBLE_EQ(mask->alpha(), TaskCreationViewController::kMaskAlpha);
  EXPECT_EQ(mask->frame(), main->view()->frame());
  const auto& siblings = main->view()->subviews();
  auto at = [&](const std::shared_ptr<platform::View>& v) { return std::find(siblings.begin(), siblings.end(), v) - siblings.begin(); };
  // The mask lies directly under the sheet and the sheet is the topmost view. With n subviews the
  // mask is at n - 2 and the sheet at n - 1, so the mask covers everything except the sheet.
  EXPECT_EQ(at(mask) + 1, at(view));
  EXPECT_EQ(at(view) + 1, static_cast<long>(siblings.size()));
  EXPECT_TRUE(sheet->referenceArea()->isHidden());
  EXPECT_EQ(sheet->headerLabel()->text(), "New to-do");
  // The swipe back is off while the sheet is open, so it cannot pop the screen underneath, and
  // must be on again after the sheet has closed.
  EXPECT_FALSE(main->interactivePopGestureRecognizer()->isEnabled());

  // A tap on the mask closes the sheet without a word to the delegate.
  platform::Touches::tap(*window, {160, 40});
  settle();
  EXPECT_FALSE(view->superview());
  EXPECT_FALSE(mask->superview());
  EXPECT_EQ(delegate->cancelled, 0);
  EXPECT_TRUE(main->interactivePopGestureRecognizer()->isEnabled());
}

TEST_F(TaskCreationViewControllerTest, TheKeyboardRaisesTheSheetAndACloseDoesNotBringItBack) {
  auto sheet = openSheet();
  // The field's delegate methods are called directly, so the sheet's moves are tested without a
  // real change of focus.
  EXPECT_TRUE(sheet->textFieldShouldBeginEditing(*sheet->subjectField()));
  settle();
  // The top goes to 20 and the bottom edge to 216 above the screen's end. On a screen 480 high
  // that is a height of 244, ending at 264.
  EXPECT_EQ(sheet->view()->frame(),
            platform::Rect(0, 20, sheet->view()->frame().size.width, screenHeight() - 216 - 20));
  EXPECT_TRUE(sheet->textFieldShouldEndEditing(*sheet->subjectField()));
  settle();
  EXPECT_EQ(sheet->view()->frame(), platform::Rect(0, screenHeight() - 346, sheet->view()->frame().size.width, 346));
  EXPECT_FALSE(sheet->textFieldShouldReturn(*sheet->subjectField()));

  // Raised once more, so that the end of editing below arrives while the sheet is closing.
  sheet->textFieldShouldBeginEditing(*sheet->subjectField());
  settle();
  // No settle after this: the next checks need the closing animation still under way.
  sheet->dismiss();
  EXPECT_TRUE(sheet->isAnimating());
  sheet->textFieldShouldEndEditing(*sheet->subjectField());
  // The frame already holds the closing target, just below the main view. Had the end of editing
  // put the sheet back to its resting place, the origin would be higher up.
  EXPECT_DOUBLE_EQ(sheet->view()->frame().origin.y, main->view()->bounds().size.height);
  settle();
  EXPECT_FALSE(sheet->isAnimating());
}

// Released drags: a quick flick down closes wherever it is; a slow one closes only past half the sheet
// while moving down; a sideways drag, or one below the title bar, does not move the sheet.
TEST_F(TaskCreationViewControllerTest, ADragClosesOrStaysByWhereAndHowFastItWasLetGo) {
  struct Case {
    const char* name;
    double fromY, dx, dy, duration;
    int steps;
    bool closes;
    // Whether the sheet follows the finger at all, which decides how the drag is played below.
    bool moves;
  };
  // The speeds set the cases apart: the flick covers 60 points in 0.1 s, or 600 a second, the
  // short drag 20 a second and the long one 50. The last case is the fastest, at 1000 a second,
  // and still does nothing because it starts 150 below the sheet's top.
  const std::vector<Case> cases = {
      {"quick flick down", 22, 0, 60, 0.1, 10, true, true},
      {"slow short drag", 22, 0, 40, 2.0, 10, false, true},
      {"slow drag past half", 22, 0, 250, 5.0, 25, true, true},
      {"sideways", 22, 100, 5, 0.5, 10, false, false},
      {"below the title bar", 150, 0, 200, 0.2, 10, false, false},
  };
  for (const auto& c : cases) {
    auto sheet = openSheet();
    const auto resting = sheet->view()->frame();
    // A drag that must not move the sheet is played step by step and the frame checked after each
    // move. Checking only at the end would miss a sheet that moved and sprang back. The sideways
    // case makes 10 moves of 10 points across and half a point down, 0.05 s apart.
    if (!c.moves) {
      const platform::Point start{160, resting.origin.y + c.fromY};
      auto touch = platform::Touches::begin(*window, start);
      for (int i = 1; i <= c.steps; ++i) {
        platform::Touches::wait(c.duration / c.steps);
        platform::Touches::move(*window, touch, {start.x + c.dx * i / c.steps, start.y + c.dy * i / c.steps});
        EXPECT_EQ(sheet->view()->frame(), resting) << c.name;
      }
      platform::Touches::end(*window, touch);
    } else {
      dragSheet(*sheet, c.fromY, c.dx, c.dy, c.duration, c.steps);
    }
    settle();
    EXPECT_EQ(sheet->view()->superview() == nullptr, c.closes) << c.name;
    if (!c.closes) {
      // The slow short drag did move the sheet, so this checks that it returned to exactly where
      // it rested.
      EXPECT_EQ(sheet->view()->frame(), resting) << c.name;
    }
    EXPECT_TRUE(delegate->created.empty()) << c.name;
    // A sheet that stayed open is closed here, so that the next case does not open its own on top
    // of it.
    if (sheet->view()->superview()) {
      sheet->dismiss();
      settle();
    }
  }
}

TEST_F(TaskCreationViewControllerTest, AddBuildsTheItemForTheGuidesListWithTheDelegatesRank) {
  auto sheet = openSheet(std::make_shared<Booth>("kestroval://guide/3/poi/?id=5"));
  EXPECT_FALSE(sheet->referenceArea()->isHidden());
  // The label shows the display text, while the item further down keeps the shorter name.
  EXPECT_EQ(sheet->attachmentLabel()->text(), "Booth 5 (hall A)");
  typeAndAdd(*sheet, "Visit");
  ASSERT_EQ(delegate->created.size(), 1u);
  // The list the delegate was asked about is also the one the item is filed under, and its answer
  // 12 becomes the item's rank.
  EXPECT_EQ(delegate->askedFor, "3");
  const auto& item = delegate->created[0];
  EXPECT_EQ(item->todoListID, "3");
  EXPECT_EQ(item->rank(), 12);
  EXPECT_EQ(item->title(), "Visit");
  EXPECT_FALSE(item->isCompleted());
  EXPECT_FALSE(item->hidden);
  EXPECT_EQ(item->attachmentName(), "Booth 5");
  EXPECT_EQ(item->attachmentURL(), "kestroval://guide/3/poi/?id=5");
  EXPECT_FALSE(sheet->view()->superview());
}

TEST_F(TaskCreationViewControllerTest, WhatTheItemKeepsOfItsObject) {
  struct Case {
    const char* name;
    std::shared_ptr<kestroval::TaskObjectDelegate> object;
    platform::Value content;
  };
  const std::vector<Case> cases = {
      {"no object", nullptr, {{"title", "t"}}},
      {"object without a link", std::make_shared<Booth>(std::nullopt), {{"title", "t"}, {"attachment_name", "Booth 5"}}},
  };
  for (const auto& c : cases) {
    // The delegate is shared by the cases, so the item of the case before is dropped and the count
    // of one holds for each.
    delegate->created.clear();
    auto sheet = openSheet(c.object);
    typeAndAdd(*sheet, "t");
    ASSERT_EQ(delegate->created.size(), 1u) << c.name;
    auto content = delegate->created[0]->contentObject()->objectToDictionary();
    // These four keys are taken out and the rest compared whole, so an extra key fails the test as
    // well as a missing one. An object without a link must leave no link entry at all, not an
    // empty one.
    for (const char* key : {"id", "edited", "received", "completed"}) content.erase(key);
    EXPECT_EQ(content, c.content) << c.name;
  }
}

TEST_F(TaskCreationViewControllerTest, AnEmptySubjectClosesWithoutCreatingOrCancelling) {
  auto sheet = openSheet();
  // Add with no text closes the sheet silently: neither created nor cancelled is reported, unlike
  // the Cancel button below.
  typeAndAdd(*sheet, "");
  EXPECT_TRUE(delegate->created.empty());
  EXPECT_EQ(delegate->cancelled, 0);
  EXPECT_FALSE(sheet->view()->superview());
  // Cancel tells the delegate.
  auto again = openSheet();
  platform::Touches::tap(*again->cancelButton());
  settle();
  EXPECT_EQ(delegate->cancelled, 1);
  EXPECT_FALSE(again->view()->superview());
}

TEST_F(TaskCreationViewControllerTest, AnEditSheetChangesTheItemInMemoryForItsDelegate) {
  auto item = storeItem("old", 1);
  // No attachment text is passed, which is why the reference area stays hidden.
  auto sheet = TaskCreationViewController::presentTaskEditSheetWithTaskDefaultNameDescriptionAttachmentInViewDelegate(
      item, "old", "old", std::nullopt, nullptr, delegate);
  settle();
  EXPECT_DOUBLE_EQ(sheet->maskView()->alpha(), TaskCreationViewController::kMaskAlpha);
  EXPECT_TRUE(sheet->referenceArea()->isHidden());
  typeAndAdd(*sheet, "new");
  ASSERT_EQ(delegate->edited.size(), 1u);
  EXPECT_EQ(delegate->edited[0]->title(), "new");
  EXPECT_EQ(storedTitles(), std::vector<std::string>{"old"});  // the delegate saves
}

TEST_F(TaskCreationViewControllerTest, OnATabletItIsAPopupWithoutMaskBounceOrDrag) {
  // The switch comes before the sheet is opened, as the device decides how it is presented.
  switchToTablet();
  auto sheet = openSheet();
  auto popup = sheet->pvc();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->customSize(), (platform::Size{320, 340}));
  EXPECT_EQ(main->presentedViewController(), popup);
  EXPECT_FALSE(sheet->maskView());
  EXPECT_FALSE(sheet->panRecognizer());
  // The popup has a bar of its own, so the sheet's header is not placed in any view and the fields
  // start at the very top.
  EXPECT_FALSE(sheet->headerView()->superview());
  EXPECT_DOUBLE_EQ(sheet->mainView()->frame().origin.y, 0);
  // The fields fill the popup below its own bar.
  EXPECT_DOUBLE_EQ(sheet->mainView()->frame().size.height, sheet->view()->bounds().size.height);
  EXPECT_TRUE(sheet->textFieldShouldBeginEditing(*sheet->subjectField()));
  typeAndAdd(*sheet, "Tablet item");
  EXPECT_EQ(delegate->created.size(), 1u);
  EXPECT_FALSE(main->presentedViewController());

  // Edits the item just created. The attachment is given as plain text without an object, and that
  // is enough to show the reference area; this popup is 350 high where the one for the new item
  // was 340.
  auto edit = TaskCreationViewController::presentTaskEditSheetWithTaskDefaultNameDescriptionAttachmentInViewDelegate(
      delegate->created[0], "Tablet item", "", std::string("Booth 5"), nullptr, delegate);
  settle();
  ASSERT_TRUE(edit->pvc());
  EXPECT_EQ(edit->pvc()->customSize(), (platform::Size{320, 350}));
  EXPECT_FALSE(edit->referenceArea()->isHidden());
  edit->cancelButtonPressed();
  settle();
  EXPECT_FALSE(main->presentedViewController());
}

}  // namespace
}  // namespace todotest
