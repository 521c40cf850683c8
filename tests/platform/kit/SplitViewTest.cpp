/*
 * Checks where a split view puts its master and detail controllers in landscape and portrait, and
 * how a hidden master is reached through a bar button item and a popover. A SplitStage lays out
 * the window first and then puts the item its delegate was offered into a toolbar on the detail's
 * view, which gives the tests something to tap. The delegate and both controllers write to one
 * shared journal, so a test can clear it, act, and compare what was heard in order. Tests that
 * turn the window let the stage settle before they read frames or the journal.
 */
#include <gtest/gtest.h>

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/KitTestSupport.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/SplitViewController.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Touches.h"

using namespace platform;
using kittest::Journal;
using kittest::RecordingController;

namespace {

class SplitDelegate : public SplitViewControllerDelegate {
 public:
  explicit SplitDelegate(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  bool hidesInPortrait = true;
  std::shared_ptr<BarButtonItem> item;
  // Not owned, and not reset when the master is shown again: a test may still ask it whether it is
  // visible after a turn, as long as its owner keeps it alive.
  PopoverController* popover = nullptr;
  bool splitViewControllerShouldHideViewControllerInOrientation(SplitViewController&, ViewController&,
                                                                InterfaceOrientation o) override {
    // With the flag off the answer is no in both orientations; with it on, landscape still keeps
    // the master.
    return hidesInPortrait && !isLandscape(o);
  }
  void splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(SplitViewController&,
                                                                                      ViewController&,
                                                                                      BarButtonItem& barItem,
                                                                                      PopoverController& p) override {
    journal_->push_back("delegate hide");
    // The callback lends a reference, so a shared one is taken for the toolbar and the tests to
    // use after it returns.
    item = barItem.shared_from_this();
    popover = &p;
  }
  void splitViewControllerWillShowViewControllerInvalidatingBarButtonItem(SplitViewController&, ViewController&,
                                                                          BarButtonItem& barItem) override {
    // Compared by identity before the reset. Another item writes a different line, which makes a
    // test waiting for "delegate show" fail.
    journal_->push_back(item.get() == &barItem ? "delegate show" : "delegate show other item");
    item.reset();
  }

 private:
  std::shared_ptr<Journal> journal_;
};

// A tablet window holding a split view of a master "M" and a detail "D" whose view carries a toolbar for
// the item the delegate is offered.
struct SplitStage : kittest::KitFixture {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<RecordingController> master = std::make_shared<RecordingController>("M", journal);
  std::shared_ptr<RecordingController> detail = std::make_shared<RecordingController>("D", journal);
  std::shared_ptr<SplitDelegate> delegate = std::make_shared<SplitDelegate>(journal);
  std::shared_ptr<SplitViewController> split = SplitViewController::create();
  std::shared_ptr<Toolbar> toolbar;

  explicit SplitStage(bool landscape, bool hidesInPortrait = true) {
    Screen::useTablet();
    if (landscape) Application::sharedApplication().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    window = Window::create(landscape ? Rect(0, 0, 1024, 768) : Rect(0, 0, 768, 1024));
    window->makeKeyAndVisible();
    // The flag and the delegate are set before the controllers, so the first question about hiding
    // already gets the answer this test chose.
    delegate->hidesInPortrait = hidesInPortrait;
    split->setDelegate(delegate);
    split->setViewControllers({master, detail});
    window->setRootViewController(split);
    window->layoutIfNeeded();
    // Comes after the layout, when a portrait delegate already has its item; in landscape it has
    // none and the toolbar stays empty.
    toolbar = Toolbar::create(Rect(0, 0, 768, Toolbar::kHeight));
    detail->view()->addSubview(toolbar);
    showItem();
  }
  // Copies the delegate's present item into the toolbar. Nothing does this by itself when the item
  // changes, so call it again after a turn that offers a new one.
  void showItem() {
    toolbar->setItems(delegate->item ? std::vector{delegate->item} : std::vector<std::shared_ptr<BarButtonItem>>{});
    toolbar->layoutIfNeeded();
  }
  // Also true for a master inside the popover, so it says more than being beside the detail.
  bool masterOnScreen() const { return master->view()->window() == window; }
  // Matches whole lines anywhere in the journal; it tells nothing of order or of how often a line
  // was heard.
  bool heard(const std::string& line) const { return std::find(journal->begin(), journal->end(), line) != journal->end(); }
};

TEST(SplitView, InLandscapeTheMasterSitsBesideTheDetail) {
  SplitStage s(true);
  EXPECT_TRUE(s.split->isMasterShown());
  EXPECT_EQ(s.split->masterBarButtonItem(), nullptr);
  EXPECT_EQ(s.master->view()->frame(), Rect(0, 0, 320, 768));
  // The detail starts one point after the 320 of the master and takes the rest: 1024 - 321 = 703.
  EXPECT_EQ(s.detail->view()->frame(), Rect(321, 0, 703, 768));
  EXPECT_TRUE(s.master->isVisible());
  EXPECT_TRUE(s.detail->isVisible());
  EXPECT_FALSE(s.heard("delegate hide"));
}

TEST(SplitView, InPortraitTheMasterIsHiddenAndOfferedThroughABarItem) {
  SplitStage s(false);
  EXPECT_FALSE(s.split->isMasterShown());
  EXPECT_FALSE(s.masterOnScreen());
  // A master that is not on screen never hears that it appears.
  EXPECT_FALSE(s.heard("M willAppear"));
  EXPECT_FALSE(s.master->isVisible());
  EXPECT_TRUE(s.detail->isVisible());
  EXPECT_EQ(s.detail->view()->frame(), Rect(0, 0, 768, 1024));
  ASSERT_TRUE(s.delegate->item);
  EXPECT_EQ(s.split->masterBarButtonItem(), s.delegate->item);
  EXPECT_EQ(s.delegate->item->title(), "M");
}

TEST(SplitView, TheBarItemShowsTheMasterInAPopoverAndATapOutsideClosesIt) {
  SplitStage s(false);
  ASSERT_TRUE(s.delegate->item && s.delegate->item->view());
  // Drops what building the stage wrote, so the exact list below holds the tap's lines alone.
  s.journal->clear();
  Touches::tap(*s.delegate->item->view());
  ASSERT_TRUE(s.delegate->popover);
  EXPECT_TRUE(s.delegate->popover->isPopoverVisible());
  EXPECT_EQ(s.delegate->popover->contentViewController(), s.master);
  EXPECT_TRUE(s.masterOnScreen());
  // The load is part of the list because nothing here asked for the master's view before the tap.
  // Calling masterOnScreen() earlier could move it out.
  EXPECT_EQ(*s.journal, (Journal{"M load", "M willAppear", "M didAppear"}));

  Touches::tap(*s.window, {700, 900});
  EXPECT_FALSE(s.delegate->popover->isPopoverVisible());
  EXPECT_FALSE(s.masterOnScreen());
  EXPECT_FALSE(s.master->isVisible());
  EXPECT_TRUE(s.detail->isVisible());
}

TEST(SplitView, TurningToLandscapeClosesThePopoverAndPutsTheMasterBesideTheDetail) {
  SplitStage s(false);
  Touches::tap(*s.delegate->item->view());
  ASSERT_TRUE(s.delegate->popover->isPopoverVisible());
  // Cleared while the popover is open, so the master's lines begin with its leaving the popover.
  s.journal->clear();

  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeRight));
  s.settle();
  EXPECT_FALSE(s.delegate->popover->isPopoverVisible());
  EXPECT_TRUE(s.heard("delegate show"));
  EXPECT_TRUE(s.split->isMasterShown());
  EXPECT_EQ(s.split->masterBarButtonItem(), nullptr);
  EXPECT_EQ(s.master->view()->superview(), s.split->view());
  EXPECT_EQ(s.master->view()->frame(), Rect(0, 0, 320, 768));
  EXPECT_EQ(s.detail->view()->frame(), Rect(321, 0, 703, 768));
  EXPECT_TRUE(s.master->isVisible());
  ASSERT_FALSE(s.journal->empty());
  // Keeps the master's lines alone; how they interleave with the detail's and the delegate's is
  // left open.
  std::vector<std::string> masterLines;
  for (const auto& line : *s.journal)
    if (line.rfind("M ", 0) == 0) masterLines.push_back(line);
  // The master finishes disappearing from the popover before it appears beside the detail, and its
  // view is not loaded a second time.
  EXPECT_EQ(masterLines, (Journal{"M willDisappear", "M didDisappear", "M willAppear", "M didAppear"}));
}

TEST(SplitView, TurningToPortraitHidesTheMasterWhichHearsItDisappear) {
  SplitStage s(true);
  s.journal->clear();
  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::Portrait));
  s.settle();
  EXPECT_TRUE(s.heard("delegate hide"));
  EXPECT_FALSE(s.masterOnScreen());
  EXPECT_FALSE(s.master->isVisible());
  EXPECT_TRUE(s.detail->isVisible());
  EXPECT_EQ(s.detail->view()->frame(), Rect(0, 0, 768, 1024));
  // "ppear" matches both "Appear" and "Disappear", from either controller, so the list below also
  // shows that the detail hears neither during the turn.
  std::vector<std::string> appearance;
  for (const auto& line : *s.journal)
    if (line.find("ppear") != std::string::npos) appearance.push_back(line);
  EXPECT_EQ(appearance, (Journal{"M willDisappear", "M didDisappear"}));

  // And back: the item offered in portrait is the one withdrawn in landscape.
  s.showItem();
  ASSERT_TRUE(ViewController::rotateWindowToInterfaceOrientation(*s.window, InterfaceOrientation::LandscapeLeft));
  s.settle();
  EXPECT_TRUE(s.heard("delegate show"));
  EXPECT_TRUE(s.master->isVisible());
}

TEST(SplitView, ADelegateThatNeverHidesKeepsTheMasterInPortrait) {
  SplitStage s(false, false);
  EXPECT_TRUE(s.split->isMasterShown());
  EXPECT_TRUE(s.master->isVisible());
  EXPECT_EQ(s.master->view()->frame(), Rect(0, 0, 320, 1024));
  // The same split at portrait width: 768 - 321 = 447.
  EXPECT_EQ(s.detail->view()->frame(), Rect(321, 0, 447, 1024));
  EXPECT_FALSE(s.heard("delegate hide"));
}

}  // namespace
