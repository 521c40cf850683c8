#pragma once
// The header picker of list screens: collapsed, a one-row bar showing the current choice with previous
// and next buttons; tapped, it drops down into a list of all choices over a dimmed screen, and picking a
// row collapses it again and reports the new index. Loaded from the interface file "CollapsedPickerView".
#include <memory>
#include <string>

#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/TableView.h"

namespace kestroval {

class CollapsedPickerView;

class CollapsedPickerViewDataSource {
 public:
  virtual ~CollapsedPickerViewDataSource() = default;
  virtual int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) = 0;
  virtual std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) = 0;
};

class CollapsedPickerViewDelegate {
 public:
  virtual ~CollapsedPickerViewDelegate() = default;
  virtual void indexDidChangeTo(unsigned index) = 0;
  // NO vetoes the change.
  virtual bool indexWillChangeTo(int index) { (void)index; return true; }
};

// Its text is drawn at half strength while the row is touched.
class CollapsedPickerTableViewCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<CollapsedPickerTableViewCell> create(const std::string& reuseIdentifier);
  void setHighlighted(bool highlighted, bool animated = false) override;

 protected:
  explicit CollapsedPickerTableViewCell(const std::string& reuseIdentifier);
};

class CollapsedPickerView : public platform::View,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 40;
  static constexpr double kCollapsedContainerExtra = 7;
  static constexpr double kOpenContainerExtra = 14;
  static constexpr double kMaximumListHeight = 300;
  static constexpr double kOverlayAlpha = 0.7;
  static constexpr const char* kCellIdentifier = "CollapsedPickerViewCell";
  static constexpr const char* kIndexError = "CollapsedPickerViewIndexOutOfBounds";

  static std::shared_ptr<CollapsedPickerView> collapsedPickerViewWithDelegateDatasource(
      std::weak_ptr<CollapsedPickerViewDelegate> delegate, std::weak_ptr<CollapsedPickerViewDataSource> dataSource);
  // The bare picker the interface file holds (outlets set by the loader).
  static std::shared_ptr<CollapsedPickerView> createForInterface(const platform::Rect& frame);
  ~CollapsedPickerView() override;

  std::shared_ptr<CollapsedPickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CollapsedPickerViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<CollapsedPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollapsedPickerViewDataSource> d) { dataSource_ = std::move(d); }

  int index() const { return currentIndex_; }
  unsigned count() const { return count_; }
  bool collapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed) { setCollapsedAnimated(collapsed, false); }
  void setCollapsedAnimated(bool collapsed, bool animated);
  // False (and the error logged) for an index outside the rows.
  bool setIndex(int index) { return setIndexAnimatedDisableDelegate(index, false, false); }
  bool setIndexAnimated(int index, bool animated) { return setIndexAnimatedDisableDelegate(index, animated, false); }
  bool setIndexDisableDelegate(int index, bool disable) { return setIndexAnimatedDisableDelegate(index, false, disable); }
  bool setIndexAnimatedDisableDelegate(int index, bool animated, bool disableDelegate);
  void reloadData();
  void nextButtonPushed();
  void prevButtonPushed();
  void collapseWithNoSelection();
  std::shared_ptr<platform::Button> grayOverlay() const { return grayOverlay_; }

  // Views of the interface file.
  struct Outlets {
    std::shared_ptr<platform::View> container;
    std::shared_ptr<platform::TableView> tableView;
    std::shared_ptr<platform::Button> prevButton, nextButton;
    std::shared_ptr<platform::View> pickerBgd, pickerBgdView;
    std::shared_ptr<platform::ImageView> pickerBgdImg, pickerSelectUpDownArrows, cover, headerBgd;
    std::shared_ptr<platform::View> themeLeftShine, themeRightShine, themeDivider, bottomBorder, bottomKeyline,
        bottomShine;
  };
  Outlets& outlets() { return outlets_; }

  bool pointInside(platform::Point point, const platform::Event* event) const override;

  int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

 protected:
  explicit CollapsedPickerView(const platform::Rect& frame);

 private:
  void refreshButtons();
  void scrollToCurrentIndex(bool animated);
  int askedRowCount();

  Outlets outlets_;
  int currentIndex_ = 0;
  unsigned count_ = 0;
  bool collapsed_ = true;
  std::shared_ptr<platform::Button> grayOverlay_;
  std::weak_ptr<CollapsedPickerViewDelegate> delegate_;
  std::weak_ptr<CollapsedPickerViewDataSource> dataSource_;
};

}  // namespace kestroval
