/*
 * Drives a table view through a data source and delegate that write down what they hear, and
 * checks row geometry, selection, scrolling, swipe to delete, updates and cell reuse. The fixture
 * gives one Rows object both roles and lays out the window before the test body, so rows have
 * frames and cells when a touch is sent. Tests that remove rows change the data source first and
 * tell the table afterwards, because the table takes its counts from the source. The last two
 * tests look at single cells: how they light up and which views they make on demand.
 */
#include <gtest/gtest.h>

#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// Two sections of named rows; rows can be deleted; the delegate writes down what it hears.
struct Rows : TableViewDataSource, TableViewDelegate {
  std::vector<std::vector<std::string>> sections{{"a0", "a1", "a2"}, {"b0", "b1"}};
  std::vector<std::string> heard;
  // Refuses the selection of this one row. It is looked at before the redirect, so it wins when
  // both are set.
  std::optional<IndexPath> veto;
  // Sends the selection here from whichever row was tapped, unless that row is vetoed.
  std::optional<IndexPath> redirect;
  bool editable = true;
  // Makes both sections claim one row more than they have names for: 4 and 3 instead of 3 and 2.
  bool lieAboutCounts = false;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
  int tableViewNumberOfRowsInSection(TableView&, int s) override {
    return static_cast<int>(sections[s].size()) + (lieAboutCounts ? 1 : 0);
  }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "row");
    // A reused cell may still carry another row's text, so the text is set on both paths. The
    // bounds check covers the extra row claimed while lieAboutCounts is on, which shows "?".
    cell->textLabel()->setText(ip.row < static_cast<int>(sections[ip.section].size()) ? sections[ip.section][ip.row] : "?");
    return cell;
  }
  bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
  void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, TableViewCellEditingStyle style,
                                                    const IndexPath& ip) override {
    if (style != TableViewCellEditingStyle::Delete) return;
    // The name is written down before the erase, while the index still leads to it.
    heard.push_back("commit delete " + sections[ip.section][ip.row]);
    // The names shrink before the table is told, so the count it reads back agrees with the
    // deletion.
    sections[ip.section].erase(sections[ip.section].begin() + ip.row);
    table.deleteRowsAtIndexPathsWithRowAnimation({ip}, TableViewRowAnimation::Fade);
  }
  // The returned path is the row that gets selected; no path means the selection is refused.
  std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    heard.push_back("will select " + ip.description());
    if (veto && *veto == ip) return std::nullopt;
    if (redirect) return redirect;
    return ip;
  }
  void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    heard.push_back("did select " + ip.description());
  }
  void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    heard.push_back("did deselect " + ip.description());
  }
};

class TableViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<TableView> table = TableView::create(Rect(0, 0, 320, 568));
  void SetUp() override {
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
  // Row rectangles are in the table's content coordinates, while taps are given in the window's,
  // hence the conversion. Ask again after a scroll, since the row's place in the window has
  // changed.
  Point centreOf(const IndexPath& ip) {
    Rect r = table->rectForRowAtIndexPath(ip);
    return table->convertPointToView({r.midX(), r.midY()}, nullptr);
  }
};

TEST_F(TableViewTest, RowsSitUnderTheirSectionHeadersWithTheDefaultHeights) {
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), Rect(0, 88, 320, 44));
  // The sections have no titles here, so no header takes space: three rows of 44 put the second
  // section at 132.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect(0, 132, 320, 44));
  EXPECT_EQ(table->contentSize().height, 5 * 44);
  // Five rows take 220 of the table's 568 points, so all of them have cells.
  EXPECT_EQ(table->visibleCells().size(), 5u);
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 1})->textLabel()->text(), "b1");
  // One point below the last row is still inside the table but belongs to no row.
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 5 * 44 + 1}));
}

// One tap and what must come of it: the settings handed to Rows, the whole journal expected, and
// the row selected at the end, if any. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct TapCase {
  const char* name;
  IndexPath tapped;
  std::optional<IndexPath> veto;
  std::optional<IndexPath> redirect;
  std::vector<std::string> heard;
  std::optional<IndexPath> selected;
};

class TableTaps : public TableViewTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TableTaps, ATapReachesTheDelegateWithItsIndexPath) {
  const auto& c = GetParam();
  rows->veto = c.veto;
  rows->redirect = c.redirect;
  auto hit = Touches::tap(*window, centreOf(c.tapped));
  ASSERT_TRUE(hit);
  EXPECT_EQ(rows->heard, c.heard);
  EXPECT_EQ(table->indexPathForSelectedRow(), c.selected);
  // A vetoed tap leaves no selected path to look a cell up with.
  if (c.selected) {
    EXPECT_TRUE(table->cellForRowAtIndexPath(*c.selected)->isSelected());
  }
  // Asked of the tapped row, not the selected one: after a redirect from [0, 1] to [1, 0], row [0,
  // 1] must have lost its highlight too.
  EXPECT_FALSE(table->cellForRowAtIndexPath(c.tapped)->isHighlighted());
}

// In the redirected case the delegate is asked about [0, 1], answers [1, 0], and hears that [1, 0]
// was selected without being asked about it. The vetoed case ends after the question.
INSTANTIATE_TEST_SUITE_P(
    Kit, TableTaps,
    ::testing::Values(TapCase{"FirstRow", {0, 0}, {}, {}, {"will select [0, 0]", "did select [0, 0]"}, IndexPath{0, 0}},
                      TapCase{"SecondSection", {1, 1}, {}, {}, {"will select [1, 1]", "did select [1, 1]"}, IndexPath{1, 1}},
                      TapCase{"Vetoed", {0, 1}, IndexPath{0, 1}, {}, {"will select [0, 1]"}, std::nullopt},
                      TapCase{"Redirected", {0, 1}, {}, IndexPath{1, 0}, {"will select [0, 1]", "did select [1, 0]"},
                              IndexPath{1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, SelectingAnotherRowDeselectsTheFirstAndAVetoKeepsIt) {
  Touches::tap(*window, centreOf({0, 0}));
  // Set after the first tap, so there is already a selection for the refused tap to leave alone.
  rows->veto = IndexPath{0, 2};
  Touches::tap(*window, centreOf({0, 2}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
  Touches::tap(*window, centreOf({1, 0}));
  // The refused tap adds its question and nothing else. In the last tap the old row is deselected
  // after the new one is approved and before it is reported selected.
  EXPECT_EQ(rows->heard, (std::vector<std::string>{"will select [0, 0]", "did select [0, 0]", "will select [0, 2]",
                                                   "will select [1, 0]", "did deselect [0, 0]", "did select [1, 0]"}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isSelected());
}

TEST_F(TableViewTest, ADragScrollsInsteadOfSelecting) {
  // Grows the first section to 20 rows, so 22 rows of 44 make 968 points, more than the 568 in
  // view, and the table has room to scroll.
  rows->sections[0].resize(20, "more");
  table->reloadData();
  window->layoutIfNeeded();
  Touches::drag(*window, {160, 400}, {160, 200});
  // Not even "will select" is heard, although the drag begins on a row.
  EXPECT_TRUE(rows->heard.empty());
  EXPECT_GT(table->contentOffset().y, 0);
  // Rows that scrolled away gave their cells back; the ones in view have cells.
  for (const auto& ip : table->indexPathsForVisibleRows())
    EXPECT_TRUE(table->rectForRowAtIndexPath(ip).intersects(table->bounds())) << ip.description();
}

TEST_F(TableViewTest, SwipeToDeleteShowsTheButtonAndItsTapDeletesTheRow) {
  auto cell = table->cellForRowAtIndexPath({0, 1});
  Touches::swipe(*cell, SwipeDirection::Left);
  ASSERT_EQ(table->swipedRow(), (IndexPath{0, 1}));
  ASSERT_TRUE(cell->showingDeleteConfirmation());
  // The layout comes before the tap so that the button the swipe brought in is in its place.
  window->layoutIfNeeded();
  Touches::tap(*cell->deleteConfirmationButton());
  EXPECT_EQ(rows->heard, (std::vector<std::string>{"commit delete a1"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  // "a2" moved up from row 2 into the place of the deleted row.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "a2");
  EXPECT_FALSE(table->swipedRow());
}

TEST_F(TableViewTest, ATapElsewhereHidesTheDeleteButtonWithoutSelecting) {
  Touches::swipe(*table->cellForRowAtIndexPath({0, 0}), SwipeDirection::Left);
  ASSERT_TRUE(table->swipedRow());
  Touches::tap(*window, centreOf({1, 0}));
  EXPECT_FALSE(table->swipedRow());
  // The tap is used up by putting the button away; the row under it is not even asked about.
  EXPECT_TRUE(rows->heard.empty());
}

TEST_F(TableViewTest, RowsTheDataSourceDoesNotCallEditableCannotBeSwiped) {
  rows->editable = false;
  Touches::swipe(*table->cellForRowAtIndexPath({0, 0}), SwipeDirection::Left);
  EXPECT_FALSE(table->swipedRow());
  // Editing mode does not override the data source's answer, and neither does a direct call that
  // skips the gesture.
  table->setEditing(true);
  EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 0}));
}

TEST_F(TableViewTest, DeletingKeepsTheSelectionOnTheSameRowAndDropsADeletedOne) {
  table->selectRowAtIndexPathAnimatedScrollPosition({0, 2}, false, TableViewScrollPosition::None);
  // "a2" is selected at row 2. Removing "a0" above it moves the selection to row 1, still on "a2".
  rows->sections[0].erase(rows->sections[0].begin());
  table->deleteRowsAtIndexPathsWithRowAnimation({{0, 0}}, TableViewRowAnimation::Automatic);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  // The names are now "a1" and "a2", so index 1 is the selected row itself and the selection goes
  // with it.
  rows->sections[0].erase(rows->sections[0].begin() + 1);
  table->deleteRowsAtIndexPathsWithRowAnimation({{0, 1}}, TableViewRowAnimation::Automatic);
  EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, AnUpdateThatDisagreesWithTheDataSourceReloadsFromIt) {
  rows->lieAboutCounts = true;
  table->insertRowsAtIndexPathsWithRowAnimation({{0, 0}, {0, 1}}, TableViewRowAnimation::Automatic);
  // Three rows and two inserted would make 5, but the source says 4, and the source wins. The
  // second section, which the update never named, is read again as well and goes from 2 to 3.
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(table->numberOfRowsInSection(1), 3);
}

TEST_F(TableViewTest, CellsAreReusedAndRegisteredClassesAreMadeOnDemand) {
  // No class is registered for "other" and no spare cell has that identifier, so there is nothing
  // to return.
  EXPECT_EQ(table->dequeueReusableCellWithIdentifierForIndexPath("other", {0, 0}), nullptr);
  int made = 0;
  table->registerClassForCellReuseIdentifier(
      [&](const std::string& id) {
        ++made;
        return TableViewCell::create(TableViewCellStyle::Subtitle, id);
      },
      "other");
  auto cell = table->dequeueReusableCellWithIdentifierForIndexPath("other", {0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(made, 1);
  // A default-style cell has no detail label, so its presence shows that the registered function
  // made this cell.
  ASSERT_TRUE(cell->detailTextLabel());
  auto shown = table->visibleCells();
  table->reloadData();
  window->layoutIfNeeded();
  // Compared by identity, in whatever order: a reload must fill the rows from the cells that were
  // already on show.
  for (const auto& c : table->visibleCells()) EXPECT_NE(std::find(shown.begin(), shown.end(), c), shown.end());
}

}  // namespace

// A lit row lights every label and image view in it and clears their backgrounds, except a view that keeps
// its colour; everything comes back when the row is no longer lit.
TEST(TableViewCellLook, LitRowHighlightsItsViewsAndClearsTheirBackgrounds) {
  // Pressed or selected is enough on its own to light a row, but the None style stays unlit even
  // with both.
  struct Case {
    TableViewCellSelectionStyle style;
    bool pressed, selected;
    bool lit;
  };
  const Case cases[] = {
      {TableViewCellSelectionStyle::Blue, true, false, true},
      {TableViewCellSelectionStyle::Gray, false, true, true},
      {TableViewCellSelectionStyle::None, true, true, false},
  };
  for (const auto& c : cases) {
    auto cell = TableViewCell::create(TableViewCellStyle::Default);
    cell->setSelectionStyle(c.style);
    auto box = View::create(Rect(0, 0, 100, 40));
    box->setBackgroundColor(Color::whiteColor());
    auto name = Label::create(Rect(0, 0, 100, 20));
    name->setBackgroundColor(Color::whiteColor());
    name->setHighlightedTextColor(Color::whiteColor());
    auto icon = ImageView::create(Rect(0, 0, 10, 10));
    auto marker = View::create(Rect(0, 0, 4, 40));
    marker->setBackgroundColor(Color::redColor());
    marker->setKeepsBackgroundWhenRowIsLit(true);
    // The label and the image view sit one level down, so lighting must reach through the box and
    // not stop at the content view's own children.
    box->addSubview(name);
    box->addSubview(icon);
    cell->contentView()->addSubview(box);
    cell->contentView()->addSubview(marker);

    cell->setHighlighted(c.pressed);
    cell->setSelected(c.selected);
    EXPECT_EQ(name->isHighlighted(), c.lit);
    EXPECT_EQ(icon->isHighlighted(), c.lit);
    EXPECT_EQ(box->backgroundColor().isClear(), c.lit);
    EXPECT_EQ(name->backgroundColor().isClear(), c.lit);
    EXPECT_EQ(marker->backgroundColor(), Color::redColor());

    // Both states have to go, because either one alone would keep the row lit.
    cell->setHighlighted(false);
    cell->setSelected(false);
    EXPECT_FALSE(name->isHighlighted());
    EXPECT_FALSE(icon->isHighlighted());
    // The colour given before comes back, so it has to be remembered while the background is
    // clear.
    EXPECT_EQ(box->backgroundColor(), Color::whiteColor());
    EXPECT_EQ(name->backgroundColor(), Color::whiteColor());
  }
}

// A row with views of its own never makes the built-in label and image view; one that asks for them
// gets them under its own views, the image lowest, then the text, then the detail, laid out as always.
TEST_F(TableViewTest, TheBuiltInLabelsAndImageAreMadeWhenFirstAskedForUnderTheRowsOwnViews) {
  auto own = TableViewCell::create(TableViewCellStyle::Default);
  auto mine = Label::create(Rect(60, 0, 100, 20));
  own->contentView()->addSubview(mine);
  own->setFrame(Rect(0, 0, 320, 44));
  own->layoutIfNeeded();
  ASSERT_EQ(own->contentView()->subviews().size(), 1u) << "nothing made for a row that shows its own views";

  auto row = TableViewCell::create(TableViewCellStyle::Subtitle);
  // Adding the label here takes it out of the first cell, since a view has one superview at a
  // time.
  row->contentView()->addSubview(mine);
  row->setFrame(Rect(0, 0, 320, 60));
  // Asked for in the reverse of the expected stacking (detail, text, image), so the order checked
  // below cannot come from the order of asking.
  row->detailTextLabel()->setText("detail");
  row->textLabel()->setText("Title");
  row->imageView()->setImage(Image::imageWithColor(Color::redColor(), {20, 20}));
  // Asking a default-style cell for a detail label gives null and does not make one.
  EXPECT_EQ(TableViewCell::create(TableViewCellStyle::Default)->detailTextLabel(), nullptr);
  const auto& views = row->contentView()->subviews();
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(views[0], row->imageView());
  EXPECT_EQ(views[1], row->textLabel());
  EXPECT_EQ(views[2], row->detailTextLabel());
  EXPECT_EQ(views[3], mine);
  row->layoutIfNeeded();
  // Centred in the 60-point row: (60 - 20) / 2 = 20. The text then starts at 50, which is the
  // image's right edge at 35 plus a gap of 15.
  EXPECT_EQ(row->imageView()->frame(), Rect(15, 20, 20, 20));
  EXPECT_EQ(row->textLabel()->frame().origin.x, 50);
  EXPECT_GT(row->detailTextLabel()->frame().origin.y, row->textLabel()->frame().origin.y);
}
