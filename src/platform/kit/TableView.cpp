#include "platform/kit/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touch.h"

namespace platform {

namespace {
constexpr double kGroupedHeaderWithTitle = 38;
constexpr double kGroupedGap = 18;
constexpr double kEditControlWidth = 38;

std::shared_ptr<View> makeTitleView(const std::string& title, bool grouped) {
  auto label = Label::create();
  label->setText(grouped ? title : title);
  label->setFont(grouped ? Font::systemFontOfSize(14) : Font::boldSystemFontOfSize(17));
  label->setTextColor(grouped ? Color::fromRGB255(109, 109, 114) : Color::blackColor());
  auto box = View::create();
  box->setBackgroundColor(grouped ? Color::clearColor() : Color::colorWithWhite(0.97, 1));
  box->addSubview(label);
  return box;
}
}  // namespace

std::shared_ptr<TableView> TableView::create(Rect frame, TableViewStyle style) {
  return View::make<TableView>(frame, style);
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedGap),
      sectionFooterHeight_(style == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedGap) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Plain ? Color::whiteColor() : Color::fromRGB255(239, 239, 244));
  swipe_ = SwipeGestureRecognizer::create([this](GestureRecognizer& g) {
    auto ip = indexPathForRowAtPoint(g.locationInView(this));
    auto& swipe = static_cast<SwipeGestureRecognizer&>(g);
    if (swipe.state() != kGestureRecognized) return;
    if (swipe.direction() == SwipeDirection::Left && ip) swipeToDeleteRowAtIndexPath(*ip);
  });
  swipe_->setDirection(SwipeDirection::Left);
  addGestureRecognizer(swipe_);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
  geometryValid_ = false;
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  geometryValid_ = false;
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  geometryValid_ = false;
  setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

void TableView::registerClassForCellReuseIdentifier(CellFactory factory, const std::string& identifier) {
  factories_[identifier] = std::move(factory);
}

void TableView::registerNibForCellReuseIdentifier(const std::string& interfaceName, const std::string& identifier) {
  factories_[identifier] = [interfaceName](const std::string&) -> std::shared_ptr<TableViewCell> {
    auto loaded = InterfaceRegistry::shared().loadInterfaceNamed(interfaceName);
    if (!loaded) return nullptr;
    return std::dynamic_pointer_cast<TableViewCell>(loaded->firstObject());
  };
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(identifier);
  if (it == factories_.end()) return nullptr;
  return it->second(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                                        const IndexPath&) {
  if (!factories_.count(identifier) && pool_[identifier].empty()) {
    KT_LOG("No cell registered for reuse identifier " + identifier);
    return nullptr;
  }
  return dequeueReusableCellWithIdentifier(identifier);
}

int TableView::numberOfRowsInSection(int section) const {
  ensureGeometry();
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowHeights.size());
}

void TableView::ensureGeometry() const {
  if (!geometryValid_) const_cast<TableView*>(this)->computeGeometry();
}

void TableView::computeGeometry() {
  geometryValid_ = true;
  loaded_ = true;
  sections_.clear();
  auto ds = dataSource();
  auto d = tableDelegate();
  double y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
  int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  bool grouped = style_ == TableViewStyle::Grouped;
  for (int s = 0; s < count; ++s) {
    Section sec;
    sec.top = y;
    std::optional<double> header = d ? d->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
    // A header's view is made here only to learn whether there is one, when no height was given.
    bool headerTitle = !header && ds->tableViewTitleForHeaderInSection(*this, s).has_value();
    bool headerView = !header && !headerTitle && d && d->tableViewViewForHeaderInSection(*this, s);
    sec.headerHeight = header ? *header
                              : (headerTitle ? (grouped ? kGroupedHeaderWithTitle : sectionHeaderHeight_)
                                             : (headerView || grouped ? sectionHeaderHeight_ : 0));
    std::optional<double> footer = d ? d->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
    bool footerTitle = !footer && ds->tableViewTitleForFooterInSection(*this, s).has_value();
    bool footerView = !footer && !footerTitle && d && d->tableViewViewForFooterInSection(*this, s);
    sec.footerHeight = footer ? *footer
                              : (footerTitle ? (grouped ? kGroupedHeaderWithTitle : sectionFooterHeight_)
                                             : (footerView || grouped ? sectionFooterHeight_ : 0));
    int rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
    y += sec.headerHeight;
    sec.rowHeights.reserve(static_cast<size_t>(rows));
    sec.estimated.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      std::optional<double> estimate = d ? d->tableViewEstimatedHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
      const bool estimated = estimate && *estimate > 0;
      std::optional<double> h =
          estimated ? estimate : (d ? d->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt);
      sec.rowHeights.push_back(h ? *h : rowHeight_);
      sec.estimated.push_back(estimated);
      y += sec.rowHeights.back();
    }
    y += sec.footerHeight;
    sections_.push_back(std::move(sec));
  }
  if (tableFooterView_) y += tableFooterView_->frame().size.height;
  setContentSize({bounds().size.width, y});
}

bool TableView::measureEstimatedRows(const std::vector<IndexPath>& paths) {
  auto d = tableDelegate();
  for (const auto& ip : paths) {
    if (ip.section < 0 || ip.section >= numberOfSections()) continue;
    auto& sec = sections_[ip.section];
    const auto row = static_cast<size_t>(ip.row);
    if (ip.row < 0 || row >= sec.estimated.size() || !sec.estimated[row]) continue;
    sec.estimated[row] = false;
    std::optional<double> h = d ? d->tableViewHeightForRowAtIndexPath(*this, ip) : std::nullopt;
    const double change = (h ? *h : rowHeight_) - sec.rowHeights[row];
    if (change == 0) continue;
    // The rows after this one move: which of them are in view is known again only from here.
    sec.rowHeights[row] += change;
    for (size_t later = static_cast<size_t>(ip.section) + 1; later < sections_.size(); ++later) sections_[later].top += change;
    setContentSize({contentSize().width, contentSize().height + change});
    return true;
  }
  return false;
}

void TableView::reloadData() {
  recycleAll();
  for (auto& [s, v] : headers_) v->removeFromSuperview();
  for (auto& [s, v] : footers_) v->removeFromSuperview();
  headers_.clear();
  footers_.clear();
  geometryValid_ = false;
  computeGeometry();
  std::set<IndexPath> kept;
  for (const auto& ip : selected_)
    if (ip.section < numberOfSections() && ip.row < numberOfRowsInSection(ip.section)) kept.insert(ip);
  selected_ = std::move(kept);
  if (swiped_) hideDeleteConfirmation();
  setNeedsLayout();
}

Rect TableView::rectForHeaderInSection(int section) const {
  ensureGeometry();
  if (section < 0 || section >= numberOfSections()) return Rect();
  return Rect(0, sections_[section].top, bounds().size.width, sections_[section].headerHeight);
}

Rect TableView::rectForSection(int section) const {
  ensureGeometry();
  if (section < 0 || section >= numberOfSections()) return Rect();
  const auto& s = sections_[section];
  double h = s.headerHeight + s.footerHeight;
  for (double r : s.rowHeights) h += r;
  return Rect(0, s.top, bounds().size.width, h);
}

Rect TableView::rectForFooterInSection(int section) const {
  Rect all = rectForSection(section);
  if (all.isEmpty() && section >= numberOfSections()) return Rect();
  double h = sections_[section].footerHeight;
  return Rect(0, all.maxY() - h, all.size.width, h);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
  ensureGeometry();
  if (ip.section < 0 || ip.section >= numberOfSections()) return Rect();
  const auto& s = sections_[ip.section];
  if (ip.row < 0 || ip.row >= static_cast<int>(s.rowHeights.size())) return Rect();
  double y = s.top + s.headerHeight;
  for (int r = 0; r < ip.row; ++r) y += s.rowHeights[r];
  return Rect(0, y, bounds().size.width, s.rowHeights[ip.row]);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
  ensureGeometry();
  std::vector<IndexPath> found;
  for (int s = 0; s < numberOfSections(); ++s) {
    double y = sections_[s].top + sections_[s].headerHeight;
    for (int r = 0; r < static_cast<int>(sections_[s].rowHeights.size()); ++r) {
      double h = sections_[s].rowHeights[r];
      if (h > 0 && y < rect.maxY() && y + h > rect.minY()) found.push_back({s, r});
      y += h;
    }
  }
  return found;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  if (point.x < 0 || point.x >= bounds().size.width) return std::nullopt;
  auto rows = indexPathsForRowsInRect(Rect(point.x, point.y, 1, 0.001));
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [ip, c] : visible_)
    if (c.get() == &cell) return ip;
  return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [ip, c] : visible_) cells.push_back(c);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [ip, c] : visible_) paths.push_back(ip);
  return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

void TableView::configure(TableViewCell& cell, const IndexPath& ip) {
  cell.setFrame(rectForRowAtIndexPath(ip));
  // A row neither selected nor lit already looks unselected; saying so again walks all its views.
  const bool selected = selected_.count(ip) > 0;
  if (selected || cell.isSelected() || cell.isHighlighted()) cell.setSelected(selected);
  cell.setEditing(editing_ && rowIsEditable(ip));
  cell.setShowsReorderControl(editing_ && rowCanMove(ip));
  bool lastInSection = ip.row + 1 == numberOfRowsInSection(ip.section);
  cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None &&
                        !(lastInSection && style_ == TableViewStyle::Plain && sections_[ip.section].footerHeight > 0),
                    separatorColor_);
}

void TableView::recycle(const IndexPath& ip) {
  auto it = visible_.find(ip);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  cell->removeFromSuperview();
  if (auto d = tableDelegate()) d->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, *cell, ip);
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAll() {
  auto paths = indexPathsForVisibleRows();
  for (const auto& ip : paths) recycle(ip);
}

void TableView::layoutVisibleRows() {
  Rect visible = bounds();
  auto wanted = indexPathsForRowsInRect(visible);
  // Rows coming into view take their real heights, which may bring further rows into view or take
  // some out of it.
  while (measureEstimatedRows(wanted)) wanted = indexPathsForRowsInRect(visible);
  std::set<IndexPath> keep(wanted.begin(), wanted.end());
  auto shown = indexPathsForVisibleRows();
  for (const auto& ip : shown)
    if (!keep.count(ip)) recycle(ip);
  auto ds = dataSource();
  auto d = tableDelegate();
  for (const auto& ip : wanted) {
    auto cell = cellForRowAtIndexPath(ip);
    bool fresh = !cell;
    if (fresh) {
      cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, ip) : nullptr;
      if (!cell) {
        KT_LOG("The data source gave no cell for row " + ip.description());
        continue;
      }
      visible_[ip] = cell;
    }
    configure(*cell, ip);
    if (cell->superview().get() != this) insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
    if (fresh && d) d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, ip);
    if (swiped_ && *swiped_ == ip) cell->setShowingDeleteConfirmation(true);
  }
  // Section headers and footers in view.
  for (int s = 0; s < numberOfSections(); ++s) {
    for (bool header : {true, false}) {
      auto& views = header ? headers_ : footers_;
      Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
      bool inView = r.size.height > 0 && r.intersects(visible);
      auto it = views.find(s);
      if (!inView) {
        if (it != views.end()) {
          it->second->removeFromSuperview();
          views.erase(it);
        }
        continue;
      }
      if (it == views.end()) {
        std::shared_ptr<View> v = d ? (header ? d->tableViewViewForHeaderInSection(*this, s)
                                              : d->tableViewViewForFooterInSection(*this, s))
                                    : nullptr;
        if (!v && ds) {
          auto title = header ? ds->tableViewTitleForHeaderInSection(*this, s) : ds->tableViewTitleForFooterInSection(*this, s);
          if (title) v = makeTitleView(*title, style_ == TableViewStyle::Grouped);
        }
        if (!v) continue;
        it = views.emplace(s, v).first;
        addSubview(v);
      }
      it->second->setFrame(r);
      if (!it->second->subviews().empty())
        if (auto label = std::dynamic_pointer_cast<Label>(it->second->subviews().front()))
          label->setFrame(Rect(15, 0, std::max(0.0, r.size.width - 30), r.size.height));
    }
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (!loaded_ || !geometryValid_) computeGeometry();
  if (std::fabs(contentSize().width - bounds().size.width) > 0.5) setContentSize({bounds().size.width, contentSize().height});
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (tableHeaderView_) {
    Rect f = tableHeaderView_->frame();
    tableHeaderView_->setFrame(Rect(0, 0, bounds().size.width, f.size.height));
  }
  if (tableFooterView_) {
    Rect f = tableFooterView_->frame();
    tableFooterView_->setFrame(Rect(0, contentSize().height - f.size.height, bounds().size.width, f.size.height));
  }
  layoutVisibleRows();
}

void TableView::scrollToRowAtIndexPathAtScrollPositionAnimated(const IndexPath& ip, TableViewScrollPosition position,
                                                              bool animated) {
  ensureGeometry();
  measureEstimatedRows({ip});
  const double h = bounds().size.height;
  double y = contentOffset().y;
  // The rows that come into view at the offset take their real heights before it is kept within the
  // content: a list whose rows there are taller than estimated ends further down than its estimate says.
  do {
    Rect r = rectForRowAtIndexPath(ip);
    if (r.isEmpty()) return;
    y = contentOffset().y;
    switch (position) {
      case TableViewScrollPosition::Top: y = r.minY(); break;
      case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
      case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
      case TableViewScrollPosition::None:
        if (r.minY() < y) y = r.minY();
        else if (r.maxY() > y + h) y = r.maxY() - h;
        break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  } while (measureEstimatedRows(indexPathsForRowsInRect(Rect(0, y, bounds().size.width, h))));
  setContentOffsetAnimated({contentOffset().x, y}, animated);
  layoutIfNeeded();
}

// Selection.

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  return *selected_.begin();
}

void TableView::setSelectedFlag(const IndexPath& ip, bool on, bool animated) {
  if (on)
    selected_.insert(ip);
  else
    selected_.erase(ip);
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(on, animated);
}

void TableView::selectRowAtIndexPathAnimatedScrollPosition(const IndexPath& ip, bool animated,
                                                           TableViewScrollPosition position) {
  if (rectForRowAtIndexPath(ip).isEmpty()) return;
  if (!allowsMultiple_) {
    auto old = selected_;
    for (const auto& o : old)
      if (!(o == ip)) setSelectedFlag(o, false, animated);
  }
  setSelectedFlag(ip, true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPathAtScrollPositionAnimated(ip, position, animated);
}

void TableView::deselectRowAtIndexPathAnimated(const IndexPath& ip, bool animated) { setSelectedFlag(ip, false, animated); }

void TableView::tapRowAtIndexPath(const IndexPath& ip) {
  auto keep = shared_from_this();
  if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
  if (rectForRowAtIndexPath(ip).isEmpty()) return;
  auto d = tableDelegate();
  if (allowsMultiple_ && selected_.count(ip)) {
    auto target = d ? d->tableViewWillDeselectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
    if (!target) return;
    setSelectedFlag(*target, false, true);
    if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
    return;
  }
  auto target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
  if (!target || rectForRowAtIndexPath(*target).isEmpty()) return;
  if (!allowsMultiple_) {
    auto old = selected_;
    for (const auto& o : old) {
      if (o == *target) continue;
      auto gone = d ? d->tableViewWillDeselectRowAtIndexPath(*this, o) : std::optional<IndexPath>(o);
      if (!gone) continue;
      setSelectedFlag(*gone, false, true);
      if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *gone);
    }
  }
  setSelectedFlag(*target, true, true);
  if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
  if (touches.empty()) return;
  const Point at = touches.front()->locationInView(this);
  touchedRow_ = indexPathForRowAtPoint(at);
  if (touchedRow_ && editing_ && at.x >= bounds().size.width - TableViewCell::kReorderControlWidth &&
      rowCanMove(*touchedRow_)) {
    if (auto cell = cellForRowAtIndexPath(*touchedRow_)) {
      reordering_ = Reordering{*touchedRow_, at.y, cell};
      bringSubviewToFront(cell);
      touchedRow_.reset();
      return;
    }
  }
  if (!touchedRow_ || swiped_ || !allowsSelection_) return;
  auto d = tableDelegate();
  if (d && !d->tableViewShouldHighlightRowAtIndexPath(*this, *touchedRow_)) return;
  if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(true);
}

void TableView::touchesMoved(const TouchSet& touches, const Event&) {
  if (!reordering_ || touches.empty()) return;
  const double y = touches.front()->locationInView(this).y;
  Rect f = reordering_->cell->frame();
  f.origin.y = std::clamp(f.origin.y + y - reordering_->lastY, 0.0, std::max(0.0, contentSize().height - f.size.height));
  reordering_->cell->setFrame(f);
  reordering_->lastY = y;
}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
  if (reordering_) {
    auto moving = *reordering_;
    reordering_.reset();
    const Point centre{moving.cell->frame().midX(), moving.cell->frame().midY()};
    auto landing = indexPathForRowAtPoint(centre);
    IndexPath to = moving.row;
    if (landing && landing->section == moving.row.section) {
      to = *landing;
    } else if (!landing && centre.y > rectForRowAtIndexPath(moving.row).origin.y) {
      to.row = numberOfRowsInSection(moving.row.section) - 1;  // let go below the last row
    } else if (!landing) {
      to.row = 0;
    }
    reorderRowAtIndexPathToIndexPath(moving.row, to);
    return;
  }
  auto row = touchedRow_;
  touchedRow_.reset();
  if (!row || touches.empty()) return;
  if (auto cell = cellForRowAtIndexPath(*row)) cell->setHighlighted(false);
  Point p = touches.front()->locationInView(this);
  auto now = indexPathForRowAtPoint(p);
  if (!now || !(*now == *row)) return;
  // A tap while a delete button shows only puts it away.
  if (swiped_) {
    hideDeleteConfirmation();
    return;
  }
  if (editing_ && p.x < kEditControlWidth && rowIsEditable(*row)) {
    auto keep = shared_from_this();
    swiped_ = *row;
    if (auto d = tableDelegate()) d->tableViewWillBeginEditingRowAtIndexPath(*this, *row);
    layoutVisibleRows();
    return;
  }
  tapRowAtIndexPath(*row);
}

void TableView::touchesCancelled(const TouchSet&, const Event&) {
  if (reordering_) {
    reordering_.reset();
    layoutVisibleRows();
    setNeedsLayout();
  }
  if (touchedRow_)
    if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(false);
  touchedRow_.reset();
}

// Editing.

bool TableView::rowIsEditable(const IndexPath& ip) {
  auto ds = dataSource();
  if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, ip)) return false;
  auto d = tableDelegate();
  return !d || d->tableViewEditingStyleForRowAtIndexPath(*this, ip) == TableViewCellEditingStyle::Delete;
}

void TableView::setEditing(bool editing, bool animated) {
  if (editing_ == editing) return;
  hideDeleteConfirmation();
  editing_ = editing;
  reordering_.reset();
  for (const auto& [ip, cell] : visible_) {
    cell->setEditing(editing && rowIsEditable(ip), animated);
    cell->setShowsReorderControl(editing && rowCanMove(ip));
  }
}

bool TableView::rowCanMove(const IndexPath& ip) {
  auto ds = dataSource();
  return ds && ds->tableViewCanMoveRowAtIndexPath(*this, ip);
}

void TableView::reorderRowAtIndexPathToIndexPath(const IndexPath& from, const IndexPath& to) {
  auto keep = shared_from_this();
  const int rows = numberOfRowsInSection(from.section);
  if (!editing_ || from.row < 0 || from.row >= rows || !rowCanMove(from)) return;
  IndexPath target{from.section, std::clamp(to.row, 0, rows - 1)};
  if (!(target == from)) {
    if (auto ds = dataSource()) ds->tableViewMoveRowAtIndexPathToIndexPath(*this, from, target);
  }
  // The rows now stand where the data source says; lay them out again from it.
  selected_.clear();
  recycleAll();
  computeGeometry();
  layoutVisibleRows();
}

bool TableView::swipeToDeleteRowAtIndexPath(const IndexPath& ip) {
  if (editing_ || !rowIsEditable(ip)) return false;
  auto keep = shared_from_this();
  hideDeleteConfirmation();
  swiped_ = ip;
  auto d = tableDelegate();
  if (d) d->tableViewWillBeginEditingRowAtIndexPath(*this, ip);
  if (auto cell = cellForRowAtIndexPath(ip)) {
    std::string title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "Delete";
    cell->setShowingDeleteConfirmation(true, title);
    std::weak_ptr<View> weak = weak_from_this();
    cell->setDeleteAction([weak, ip] {
      if (auto self = std::static_pointer_cast<TableView>(weak.lock())) self->commitDelete(ip);
    });
  }
  return true;
}

void TableView::hideDeleteConfirmation() {
  if (!swiped_) return;
  auto ip = *swiped_;
  swiped_.reset();
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setShowingDeleteConfirmation(false);
  if (auto d = tableDelegate()) d->tableViewDidEndEditingRowAtIndexPath(*this, ip);
}

void TableView::commitDelete(const IndexPath& ip) {
  auto keep = shared_from_this();
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setShowingDeleteConfirmation(false);
  swiped_.reset();
  if (auto ds = dataSource()) ds->tableViewCommitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, ip);
  if (auto d = tableDelegate()) d->tableViewDidEndEditingRowAtIndexPath(*this, ip);
}

// Updates.

void TableView::beginUpdates() {
  if (updateDepth_++ == 0) {
    pendingDelta_.clear();
    pendingSectionDelta_ = 0;
  }
}

void TableView::endUpdates() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  applyCountCheck(pendingDelta_, pendingSectionDelta_);
}

void TableView::applyCountCheck(const std::map<int, int>& expectedDelta, int sectionDelta) {
  ensureGeometry();
  auto ds = dataSource();
  int oldSections = numberOfSections();
  int newSections = ds ? ds->numberOfSectionsInTableView(*this) : 0;
  bool consistent = newSections == oldSections + sectionDelta;
  if (consistent && sectionDelta == 0) {
    for (int s = 0; s < oldSections; ++s) {
      auto it = expectedDelta.find(s);
      int expected = numberOfRowsInSection(s) + (it == expectedDelta.end() ? 0 : it->second);
      if (ds->tableViewNumberOfRowsInSection(*this, s) != expected) consistent = false;
    }
  }
  if (!consistent) KT_LOG("Row counts after an update do not match the change; reloading the whole table");
  reloadData();
  layoutIfNeeded();
}

void TableView::insertRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  selected_ = indexPathsAfterInsertions(selected_, paths);
  beginUpdates();
  for (const auto& ip : paths) pendingDelta_[ip.section] += 1;
  endUpdates();
}

void TableView::deleteRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  selected_ = indexPathsAfterDeletions(selected_, paths);
  for (const auto& ip : paths) recycle(ip);
  beginUpdates();
  for (const auto& ip : paths) pendingDelta_[ip.section] -= 1;
  endUpdates();
}

void TableView::reloadRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  for (const auto& ip : paths) recycle(ip);
  beginUpdates();
  endUpdates();
}

void TableView::insertSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation) {
  selected_.clear();
  beginUpdates();
  pendingSectionDelta_ += static_cast<int>(sections.size());
  endUpdates();
}

void TableView::deleteSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation) {
  selected_.clear();
  beginUpdates();
  pendingSectionDelta_ -= static_cast<int>(sections.size());
  endUpdates();
}

void TableView::reloadSectionsWithRowAnimation(const std::set<int>&, TableViewRowAnimation) {
  beginUpdates();
  endUpdates();
}

}  // namespace platform
