#include "platform/kit/CollectionView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Touch.h"

namespace platform {

namespace {
std::string supplementaryKey(const std::string& kind, const std::string& identifier) {
  return kind + "\n" + identifier;
}
}  // namespace

std::shared_ptr<CollectionView> CollectionView::create(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout) {
  return View::make<CollectionView>(frame, layout ? std::move(layout) : CollectionViewFlowLayout::create());
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  setBackgroundColor(Color::blackColor());
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
  if (!layout) return;
  layout_ = std::move(layout);
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  delegate_ = delegate;
  ScrollView::setDelegate(delegate);
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionView::registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier) {
  cellPool_.registerFactory(identifier, [factory](const std::string& id) {
    auto cell = factory(id);
    if (cell) cell->setReuseIdentifier(id);
    return cell;
  });
}

void CollectionView::registerNibForCellWithReuseIdentifier(const std::string& interfaceName,
                                                           const std::string& identifier) {
  registerClassForCellWithReuseIdentifier(
      [interfaceName](const std::string&) -> std::shared_ptr<CollectionViewCell> {
        auto loaded = InterfaceRegistry::shared().loadInterfaceNamed(interfaceName);
        if (!loaded) return nullptr;
        return std::dynamic_pointer_cast<CollectionViewCell>(loaded->firstObject());
      },
      identifier);
}

void CollectionView::registerClassForSupplementaryViewOfKindWithReuseIdentifier(SupplementaryFactory factory,
                                                                                const std::string& kind,
                                                                                const std::string& identifier) {
  supplementaryPool_.registerFactory(supplementaryKey(kind, identifier), [factory, identifier](const std::string&) {
    auto view = factory(identifier);
    if (view) view->setReuseIdentifier(identifier);
    return view;
  });
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(
    const std::string& identifier, const IndexPath&) {
  auto cell = cellPool_.dequeue(identifier);
  if (!cell) KT_LOG("No collection cell registered for reuse identifier " + identifier);
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(
    const std::string& kind, const std::string& identifier, const IndexPath&) {
  auto view = supplementaryPool_.dequeue(supplementaryKey(kind, identifier));
  if (!view) KT_LOG("No supplementary view registered for " + kind + " " + identifier);
  return view;
}

// Layout.

int CollectionView::numberOfSections() const {
  ensureLayout();
  return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) const {
  ensureLayout();
  return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[section] : 0;
}

void CollectionView::ensureLayout() const {
  if (!layoutValid_ || std::fabs(layoutWidth_ - bounds().size.width) > 0.5)
    const_cast<CollectionView*>(this)->computeLayout();
}

void CollectionView::computeLayout() {
  layoutValid_ = true;
  layoutWidth_ = bounds().size.width;
  counts_.clear();
  auto ds = dataSource();
  int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
  for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s)));
  sections_ = layout_->prepare(*this, layoutWidth_);
  double height = sections_.empty() ? 0 : sections_.back().bottom;
  setContentSize({layoutWidth_, height});
}

bool CollectionView::validItem(const IndexPath& ip) const {
  return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfItemsInSection(ip.section);
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& ip) const {
  if (!validItem(ip)) return Rect();
  return sections_[ip.section].items[ip.row];
}

Rect CollectionView::frameForSupplementaryElementOfKindAtIndexPath(const std::string& kind, const IndexPath& ip) const {
  ensureLayout();
  if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return Rect();
  if (kind == kCollectionElementKindSectionHeader) return sections_[ip.section].header;
  if (kind == kCollectionElementKindSectionFooter) return sections_[ip.section].footer;
  return Rect();
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
  ensureLayout();
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s)
    for (int i = 0; i < static_cast<int>(sections_[s].items.size()); ++i)
      if (sections_[s].items[i].containsPoint(point)) return IndexPath{s, i};
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [ip, c] : visible_)
    if (c.get() == &cell) return ip;
  return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const {
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> cells;
  for (const auto& [ip, c] : visible_) cells.push_back(c);
  return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> paths;
  for (const auto& [ip, c] : visible_) paths.push_back(ip);
  return paths;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewOfKindInSection(const std::string& kind,
                                                                                          int section) const {
  auto it = supplementaries_.find({kind, section});
  return it == supplementaries_.end() ? nullptr : it->second;
}

void CollectionView::park(const IndexPath& ip) {
  auto it = visible_.find(ip);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  cell->removeFromSuperview();
  if (auto d = collectionDelegate()) d->collectionViewDidEndDisplayingCellForItemAtIndexPath(*this, *cell, ip);
  cellPool_.park(cell->reuseIdentifier(), cell);
}

void CollectionView::parkAll() {
  for (const auto& ip : indexPathsForVisibleItems()) park(ip);
  for (auto& [key, view] : supplementaries_) {
    view->removeFromSuperview();
    supplementaryPool_.park(supplementaryKey(key.kind, view->reuseIdentifier()), view);
  }
  supplementaries_.clear();
}

void CollectionView::layoutVisible() {
  Rect visible = bounds();
  auto ds = dataSource();
  auto d = collectionDelegate();
  std::set<IndexPath> wanted;
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s)
    for (int i = 0; i < static_cast<int>(sections_[s].items.size()); ++i)
      if (sections_[s].items[i].intersects(visible)) wanted.insert({s, i});
  for (const auto& ip : indexPathsForVisibleItems())
    if (!wanted.count(ip)) park(ip);
  for (const auto& ip : wanted) {
    auto cell = cellForItemAtIndexPath(ip);
    bool fresh = !cell;
    if (fresh) {
      cell = ds ? ds->collectionViewCellForItemAtIndexPath(*this, ip) : nullptr;
      if (!cell) {
        KT_LOG("The data source gave no cell for item " + ip.description());
        continue;
      }
      visible_[ip] = cell;
    }
    cell->setFrame(sections_[ip.section].items[ip.row]);
    cell->setSelected(selected_.count(ip) > 0);
    if (cell->superview().get() != this) insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
    if (fresh && d) d->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, ip);
  }
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
    for (const char* kind : {kCollectionElementKindSectionHeader, kCollectionElementKindSectionFooter}) {
      Rect r = kind == kCollectionElementKindSectionHeader ? sections_[s].header : sections_[s].footer;
      Supplementary key{kind, s};
      auto it = supplementaries_.find(key);
      if (r.isEmpty() || !r.intersects(visible)) {
        if (it != supplementaries_.end()) {
          it->second->removeFromSuperview();
          supplementaryPool_.park(supplementaryKey(kind, it->second->reuseIdentifier()), it->second);
          supplementaries_.erase(it);
        }
        continue;
      }
      if (it == supplementaries_.end()) {
        auto view = ds ? ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, kind, {s, 0}) : nullptr;
        if (!view) continue;
        it = supplementaries_.emplace(key, view).first;
        addSubview(view);
      }
      it->second->setFrame(r);
    }
  }
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  ensureLayout();
  if (backgroundView_) backgroundView_->setFrame(bounds());
  layoutVisible();
}

void CollectionView::reloadData() {
  parkAll();
  layoutValid_ = false;
  computeLayout();
  std::set<IndexPath> kept;
  for (const auto& ip : selected_)
    if (validItem(ip)) kept.insert(ip);
  selected_ = std::move(kept);
  setNeedsLayout();
}

void CollectionView::relayoutAfterUpdate(std::set<IndexPath> selected) {
  parkAll();
  layoutValid_ = false;
  computeLayout();
  selected_.clear();
  for (const auto& ip : selected)
    if (validItem(ip)) selected_.insert(ip);
  setNeedsLayout();
  layoutIfNeeded();
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  relayoutAfterUpdate(indexPathsAfterInsertions(selected_, paths));
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  relayoutAfterUpdate(indexPathsAfterDeletions(selected_, paths));
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>&) { relayoutAfterUpdate(selected_); }

void CollectionView::reloadSections(const std::set<int>&) { relayoutAfterUpdate(selected_); }

void CollectionView::scrollToItemAtIndexPathAtScrollPositionAnimated(const IndexPath& ip,
                                                                     CollectionViewScrollPosition position,
                                                                     bool animated) {
  Rect r = frameForItemAtIndexPath(ip);
  if (r.isEmpty()) return;
  double h = bounds().size.height;
  double y = contentOffset().y;
  switch (position) {
    case CollectionViewScrollPosition::Top: y = r.minY(); break;
    case CollectionViewScrollPosition::CenteredVertically: y = r.midY() - h / 2; break;
    case CollectionViewScrollPosition::Bottom: y = r.maxY() - h; break;
    case CollectionViewScrollPosition::None:
      if (r.minY() < y) y = r.minY();
      else if (r.maxY() > y + h) y = r.maxY() - h;
      break;
  }
  Point min = minimumContentOffset(), max = maximumContentOffset();
  setContentOffsetAnimated({contentOffset().x, std::clamp(y, min.y, std::max(min.y, max.y))}, animated);
  layoutIfNeeded();
}

// Selection.

void CollectionView::setSelectedFlag(const IndexPath& ip, bool on) {
  if (on)
    selected_.insert(ip);
  else
    selected_.erase(ip);
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setSelected(on);
}

void CollectionView::selectItemAtIndexPathAnimatedScrollPosition(const IndexPath& ip, bool animated,
                                                                 CollectionViewScrollPosition position) {
  if (!validItem(ip)) return;
  if (!allowsMultiple_) {
    auto old = selected_;
    for (const auto& o : old)
      if (!(o == ip)) setSelectedFlag(o, false);
  }
  setSelectedFlag(ip, true);
  if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPathAtScrollPositionAnimated(ip, position, animated);
}

void CollectionView::deselectItemAtIndexPathAnimated(const IndexPath& ip, bool) { setSelectedFlag(ip, false); }

void CollectionView::tapItemAtIndexPath(const IndexPath& ip) {
  auto keep = shared_from_this();
  if (!allowsSelection_ || !validItem(ip)) return;
  auto d = collectionDelegate();
  if (selected_.count(ip)) {
    if (!allowsMultiple_) return;
    if (d && !d->collectionViewShouldDeselectItemAtIndexPath(*this, ip)) return;
    setSelectedFlag(ip, false);
    if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
    return;
  }
  if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return;
  if (!allowsMultiple_) {
    auto old = selected_;
    for (const auto& o : old) {
      setSelectedFlag(o, false);
      if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, o);
    }
  }
  setSelectedFlag(ip, true);
  if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event&) {
  if (touches.empty()) return;
  touched_ = indexPathForItemAtPoint(touches.front()->locationInView(this));
  if (!touched_ || !allowsSelection_) return;
  auto d = collectionDelegate();
  if (d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, *touched_)) return;
  if (auto cell = cellForItemAtIndexPath(*touched_)) cell->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event&) {
  auto item = touched_;
  touched_.reset();
  if (!item || touches.empty()) return;
  if (auto cell = cellForItemAtIndexPath(*item)) cell->setHighlighted(false);
  auto now = indexPathForItemAtPoint(touches.front()->locationInView(this));
  if (now && *now == *item) tapItemAtIndexPath(*item);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event&) {
  if (touched_)
    if (auto cell = cellForItemAtIndexPath(*touched_)) cell->setHighlighted(false);
  touched_.reset();
}

}  // namespace platform
