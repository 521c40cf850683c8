#pragma once
// A scrolling grid of items in sections, placed by a flow layout and filled by a data source. Only the
// items in view have cells; cells leaving the view are parked per reuse identifier, as in a table. A tap
// selects an item (the delegate may refuse); with multiple selection a second tap deselects it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/CollectionViewCell.h"
#include "platform/kit/CollectionViewFlowLayout.h"
#include "platform/kit/IndexPath.h"
#include "platform/kit/ReusePool.h"
#include "platform/kit/ScrollView.h"

namespace platform {

class CollectionView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual int collectionViewNumberOfItemsInSection(CollectionView&, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView&,
                                                                                  const IndexPath&) = 0;
  // Headers and footers (kinds kCollectionElementKindSectionHeader/Footer); asked only for sections the
  // layout gives a size.
  virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView&, const std::string& /*kind*/, const IndexPath&) {
    return nullptr;
  }
};

// The delegate also answers the flow layout's questions; none keeps the layout's own value.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual bool collectionViewShouldDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void collectionViewDidEndDisplayingCellForItemAtIndexPath(CollectionView&, CollectionViewCell&,
                                                                    const IndexPath&) {}

  virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, const IndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView&, int) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView&, int) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView&, int) {
    return std::nullopt;
  }
  virtual std::optional<Size> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView&, int) {
    return std::nullopt;
  }
  virtual std::optional<Size> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView&, int) {
    return std::nullopt;
  }
};

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom };

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;
  using SupplementaryFactory =
      std::function<std::shared_ptr<CollectionReusableView>(const std::string& reuseIdentifier)>;
  static std::shared_ptr<CollectionView> create(Rect frame = {},
                                                std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);

  std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return delegate_.lock(); }
  // The delegate also hears the scrolling.
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  // Cells and supplementary views by reuse identifier.
  void registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
  void registerNibForCellWithReuseIdentifier(const std::string& interfaceName, const std::string& identifier);
  void registerClassForSupplementaryViewOfKindWithReuseIdentifier(SupplementaryFactory factory,
                                                                  const std::string& kind,
                                                                  const std::string& identifier);
  // A parked or new cell; none (and a log line) for an identifier that was never registered.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(const std::string& identifier,
                                                                                         const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(
      const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

  void reloadData();
  int numberOfSections() const;
  int numberOfItemsInSection(int section) const;
  // Updates re-read the data source; the layout and the cells in view follow at once.
  void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void reloadSections(const std::set<int>& sections);

  // Geometry in content coordinates.
  Rect frameForItemAtIndexPath(const IndexPath& indexPath) const;
  Rect frameForSupplementaryElementOfKindAtIndexPath(const std::string& kind, const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::shared_ptr<CollectionReusableView> supplementaryViewOfKindInSection(const std::string& kind, int section) const;
  void scrollToItemAtIndexPathAtScrollPositionAnimated(const IndexPath& indexPath,
                                                       CollectionViewScrollPosition position, bool animated);

  // Selection. Selecting in code tells the delegate nothing.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsMultipleSelection() const { return allowsMultiple_; }
  void setAllowsMultipleSelection(bool on) { allowsMultiple_ = on; }
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  void selectItemAtIndexPathAnimatedScrollPosition(const IndexPath& indexPath, bool animated,
                                                   CollectionViewScrollPosition position);
  void deselectItemAtIndexPathAnimated(const IndexPath& indexPath, bool animated);
  // What a tap on an item does (the view's own touch handling calls it).
  void tapItemAtIndexPath(const IndexPath& indexPath);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void layoutSubviews() override;

 protected:
  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
  void contentOffsetDidChange() override { setNeedsLayout(); }

 private:
  struct Supplementary {
    std::string kind;
    int section;
    auto operator<=>(const Supplementary&) const = default;
  };
  void ensureLayout() const;
  void computeLayout();
  void layoutVisible();
  void park(const IndexPath& indexPath);
  void parkAll();
  bool validItem(const IndexPath& indexPath) const;
  void setSelectedFlag(const IndexPath& indexPath, bool on);
  void relayoutAfterUpdate(std::set<IndexPath> selected);

  std::shared_ptr<CollectionViewFlowLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::shared_ptr<View> backgroundView_;
  ReusePool<CollectionViewCell> cellPool_;
  ReusePool<CollectionReusableView> supplementaryPool_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::map<Supplementary, std::shared_ptr<CollectionReusableView>> supplementaries_;
  std::vector<int> counts_;
  std::vector<CollectionViewLayoutSection> sections_;
  bool layoutValid_ = false;
  double layoutWidth_ = -1;
  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultiple_ = false;
  std::optional<IndexPath> touched_;
};

}  // namespace platform
