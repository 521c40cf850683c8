#pragma once
// A scrolling list of rows in sections, filled by a data source and answered by a delegate. Only the rows
// in view have cells; cells leaving the view go to a pool per reuse identifier. A tap selects a row
// (the delegate's will-select may veto or redirect it); a swipe to the left on an editable row shows its
// delete button, whose tap asks the data source to commit the deletion.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/IndexPath.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TableViewCell.h"

namespace platform {

class SwipeGestureRecognizer;
class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int) { return std::nullopt; }
  // Rows are editable (swipe to delete, edit controls) only where the data source says so.
  virtual bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
  virtual bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual void tableViewMoveRowAtIndexPathToIndexPath(TableView&, const IndexPath&, const IndexPath&) {}
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Heights: none lets the table use its own (rowHeight, or the header height when there is a title).
  virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
  // An estimate (above zero) stands in for a row's height until the row comes into view or is scrolled
  // to; only then is its height asked. Long lists of rows that measure their text answer it; none: the
  // height is asked when the table is loaded.
  virtual std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, int) { return std::nullopt; }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int) { return nullptr; }
  virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
  virtual bool tableViewShouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
  // None vetoes the selection; another index path selects that row instead.
  virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return indexPath;
  }
  virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return indexPath;
  }
  virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
  virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
    return "Delete";
  }
  virtual void tableViewWillBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void tableViewDidEndEditingRowAtIndexPath(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kPlainHeaderHeight = 22;
  static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // The delegate also hears the scrolling.
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; reloadData(); }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; reloadData(); }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; reloadData(); }
  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; setNeedsLayout(); }
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color) { separatorColor_ = color; setNeedsLayout(); }

  // Cells by reuse identifier: a factory (a cell class) or an interface file's first object.
  void registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier);
  void registerNibForCellReuseIdentifier(const std::string& interfaceName, const std::string& identifier);
  // A pooled cell, else a new one when the identifier is registered, else none.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // The same, for registered identifiers (none, and a log line, for an unregistered one).
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                               const IndexPath& indexPath);

  void reloadData();
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  void beginUpdates();
  void endUpdates();
  // Each checks the data source's new counts against the change and reloads everything (with a log line)
  // when they disagree, rather than showing rows that are not there.
  void insertRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation a);
  void deleteRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation a);
  void reloadRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation a);
  void insertSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation a);
  void deleteSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation a);
  void reloadSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation a);

  // Geometry in the table's content coordinates.
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
  Rect rectForSection(int section) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::shared_ptr<View> headerViewForSection(int section) const;
  void scrollToRowAtIndexPathAtScrollPositionAnimated(const IndexPath& indexPath, TableViewScrollPosition position,
                                                      bool animated);

  // Selection. Selecting in code tells the delegate nothing, as on the platform.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsMultipleSelection() const { return allowsMultiple_; }
  void setAllowsMultipleSelection(bool on) { allowsMultiple_ = on; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
  void selectRowAtIndexPathAnimatedScrollPosition(const IndexPath& indexPath, bool animated,
                                                  TableViewScrollPosition position);
  void deselectRowAtIndexPathAnimated(const IndexPath& indexPath, bool animated);
  // What a tap on a row does (the table's own tap handling calls it).
  void tapRowAtIndexPath(const IndexPath& indexPath);

  // Editing.
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);
  // The row showing its delete button after a swipe, if any.
  std::optional<IndexPath> swipedRow() const { return swiped_; }
  // What a swipe to the left on a row does; returns whether the delete button came up.
  bool swipeToDeleteRowAtIndexPath(const IndexPath& indexPath);
  void hideDeleteConfirmation();
  // What a drag of a row's reorder control ends in: the row lands at the destination (within its section,
  // clamped to the rows there) and the data source is told to move it; then the rows are laid out again
  // from the data source. Only while editing and for rows the data source lets move. A drag that began
  // on the grip moves the row with the finger and ends here where it is let go.
  void reorderRowAtIndexPathToIndexPath(const IndexPath& from, const IndexPath& to);
  std::optional<IndexPath> reorderingRow() const { return reordering_ ? std::optional<IndexPath>(reordering_->row) : std::nullopt; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void layoutSubviews() override;

 protected:
  TableView(const Rect& frame, TableViewStyle style);
  void contentOffsetDidChange() override { setNeedsLayout(); }
  bool panShouldBegin() const override { return !reordering_; }

 private:
  struct Section {
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowHeights;
    std::vector<bool> estimated;  // the row's height is still its estimate
    double top = 0;  // content y of the header
  };
  void computeGeometry();
  void ensureGeometry() const;
  // Asks the heights of the given rows still standing in for their estimates, in order, up to the first
  // whose height differs from its estimate; answers whether one did (the rows after it moved).
  bool measureEstimatedRows(const std::vector<IndexPath>& paths);
  void layoutVisibleRows();
  void recycle(const IndexPath& indexPath);
  void recycleAll();
  void configure(TableViewCell& cell, const IndexPath& indexPath);
  bool rowIsEditable(const IndexPath& indexPath);
  void commitDelete(const IndexPath& indexPath);
  void applyCountCheck(const std::map<int, int>& expectedDelta, int sectionDelta);
  void setSelectedFlag(const IndexPath& indexPath, bool on, bool animated);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::shared_ptr<View> backgroundView_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::colorWithWhite(0.78, 1);
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<int, std::shared_ptr<View>> headers_;
  std::map<int, std::shared_ptr<View>> footers_;
  std::vector<Section> sections_;
  bool geometryValid_ = false;
  bool loaded_ = false;
  int updateDepth_ = 0;
  std::vector<int> countsBeforeUpdate_;
  std::map<int, int> pendingDelta_;
  int pendingSectionDelta_ = 0;
  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultiple_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool editing_ = false;
  std::optional<IndexPath> swiped_;
  std::optional<IndexPath> touchedRow_;
  struct Reordering {
    IndexPath row;
    double lastY = 0;
    std::shared_ptr<TableViewCell> cell;
  };
  std::optional<Reordering> reordering_;
  bool rowCanMove(const IndexPath& indexPath);
  std::shared_ptr<SwipeGestureRecognizer> swipe_;
};

}  // namespace platform
