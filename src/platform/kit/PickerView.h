#pragma once
// Spinning wheels side by side, one per component, each a list of rows with one row selected under the
// band in the middle. A data source gives the counts, a delegate the titles (or views), sizes, and hears
// a row picked by a person. A vertical drag in a wheel turns it by whole rows; a tap on a row above or
// below the band turns the wheel to it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/View.h"

namespace platform {

class Label;
class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView&) = 0;
  virtual int pickerViewNumberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int /*row*/, int /*component*/) {
    return std::nullopt;
  }
  // A view for the row, in place of a title; the view shown for the row before may be reused.
  virtual std::shared_ptr<View> pickerViewViewForRowForComponentReusingView(PickerView&, int, int,
                                                                            std::shared_ptr<View> /*reusing*/) {
    return nullptr;
  }
  virtual std::optional<double> pickerViewWidthForComponent(PickerView&, int) { return std::nullopt; }
  virtual std::optional<double> pickerViewRowHeightForComponent(PickerView&, int) { return std::nullopt; }
  virtual void pickerViewDidSelectRowInComponent(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  static constexpr double kDefaultHeight = 216;
  static constexpr double kDefaultRowHeight = 32;
  static constexpr double kComponentGap = 5;
  static std::shared_ptr<PickerView> create(Rect frame = {});

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool on) { showsSelectionIndicator_ = on; setNeedsDisplay(); }

  int numberOfComponents() const;
  int numberOfRowsInComponent(int component) const;
  // Re-reads the counts; each selection stays where it was, moved into the new range.
  void reloadAllComponents();
  void reloadComponent(int component);
  // -1 when the component has no rows.
  int selectedRowInComponent(int component) const;
  // In code: the delegate is not told. Out-of-range rows are ignored.
  void selectRowInComponentAnimated(int row, int component, bool animated);
  Size rowSizeForComponent(int component) const;
  // The view shown for a row when it is within the visible part of its wheel.
  std::shared_ptr<View> viewForRowForComponent(int row, int component) const;
  // Which component a point (in this view's coordinates) falls in, if any.
  std::optional<int> componentAtPoint(Point point) const;
  // What a person does: turns a wheel to a row; the delegate hears it when the row changed.
  void pickRowInComponent(int row, int component);

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  explicit PickerView(const Rect& frame);

 private:
  struct Wheel {
    int rows = 0;
    int selected = -1;
    std::vector<std::pair<int, std::shared_ptr<View>>> shown;  // row and its view
  };
  void ensureLoaded() const;
  void readCounts();
  Rect componentFrame(int component) const;
  double rowHeight(int component) const;

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  bool showsSelectionIndicator_ = true;
  bool loaded_ = false;
  std::vector<Wheel> wheels_;
  // A touch following a wheel.
  std::optional<int> trackedComponent_;
  Point trackStart_;
  int trackStartRow_ = 0;
  bool trackMoved_ = false;
};

}  // namespace platform
