#include "platform/kit/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<PickerView> PickerView::create(Rect frame) {
  if (frame.size.height <= 0) frame.size.height = kDefaultHeight;
  return View::make<PickerView>(frame);
}

PickerView::PickerView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  for (auto& w : wheels_) {
    for (auto& [row, v] : w.shown) v->removeFromSuperview();
    w.shown.clear();
  }
  setNeedsLayout();
}

void PickerView::ensureLoaded() const {
  if (!loaded_) const_cast<PickerView*>(this)->readCounts();
}

void PickerView::readCounts() {
  loaded_ = true;
  auto ds = dataSource();
  int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
  for (size_t c = n; c < wheels_.size(); ++c)
    for (auto& [row, v] : wheels_[c].shown) v->removeFromSuperview();
  wheels_.resize(n);
  for (int c = 0; c < n; ++c) {
    auto& w = wheels_[c];
    w.rows = std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, c));
    w.selected = w.rows == 0 ? -1 : std::clamp(w.selected < 0 ? 0 : w.selected, 0, w.rows - 1);
  }
}

int PickerView::numberOfComponents() const {
  ensureLoaded();
  return static_cast<int>(wheels_.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
  ensureLoaded();
  return component >= 0 && component < numberOfComponents() ? wheels_[component].rows : 0;
}

void PickerView::reloadAllComponents() {
  readCounts();
  for (auto& w : wheels_) {
    for (auto& [row, v] : w.shown) v->removeFromSuperview();
    w.shown.clear();
  }
  setNeedsLayout();
}

void PickerView::reloadComponent(int component) {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents()) return;
  auto ds = dataSource();
  auto& w = wheels_[component];
  w.rows = ds ? std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
  w.selected = w.rows == 0 ? -1 : std::clamp(std::max(0, w.selected), 0, w.rows - 1);
  for (auto& [row, v] : w.shown) v->removeFromSuperview();
  w.shown.clear();
  setNeedsLayout();
}

int PickerView::selectedRowInComponent(int component) const {
  ensureLoaded();
  return component >= 0 && component < numberOfComponents() ? wheels_[component].selected : -1;
}

void PickerView::selectRowInComponentAnimated(int row, int component, bool) {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents()) return;
  auto& w = wheels_[component];
  if (row < 0 || row >= w.rows) return;
  w.selected = row;
  setNeedsLayout();
}

void PickerView::pickRowInComponent(int row, int component) {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents()) return;
  auto& w = wheels_[component];
  if (w.rows == 0) return;
  row = std::clamp(row, 0, w.rows - 1);
  if (row == w.selected) return;
  w.selected = row;
  setNeedsLayout();
  auto keep = shared_from_this();
  if (auto d = delegate()) d->pickerViewDidSelectRowInComponent(*this, row, component);
}

double PickerView::rowHeight(int component) const {
  auto d = delegate();
  double h = d ? d->pickerViewRowHeightForComponent(const_cast<PickerView&>(*this), component).value_or(kDefaultRowHeight)
               : kDefaultRowHeight;
  return h > 0 ? h : kDefaultRowHeight;
}

Rect PickerView::componentFrame(int component) const {
  int n = numberOfComponents();
  if (component < 0 || component >= n) return Rect();
  auto d = delegate();
  double free = std::max(0.0, bounds().size.width - kComponentGap * (n + 1));
  std::vector<double> widths;
  for (int c = 0; c < n; ++c) {
    double given = d ? d->pickerViewWidthForComponent(const_cast<PickerView&>(*this), c).value_or(-1) : -1;
    widths.push_back(given > 0 ? given : free / n);
  }
  double total = kComponentGap * (n - 1);
  for (double w : widths) total += w;
  double x = (bounds().size.width - total) / 2;
  for (int c = 0; c < component; ++c) x += widths[c] + kComponentGap;
  return Rect(x, 0, widths[component], bounds().size.height);
}

Size PickerView::rowSizeForComponent(int component) const {
  ensureLoaded();
  return {componentFrame(component).size.width, component >= 0 && component < numberOfComponents() ? rowHeight(component) : 0};
}

std::shared_ptr<View> PickerView::viewForRowForComponent(int row, int component) const {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents()) return nullptr;
  for (const auto& [r, v] : wheels_[component].shown)
    if (r == row) return v;
  return nullptr;
}

std::optional<int> PickerView::componentAtPoint(Point point) const {
  for (int c = 0; c < numberOfComponents(); ++c)
    if (componentFrame(c).containsPoint(point)) return c;
  return std::nullopt;
}

Size PickerView::sizeThatFits(Size size) const { return {size.width, kDefaultHeight}; }

void PickerView::layoutSubviews() {
  View::layoutSubviews();
  ensureLoaded();
  auto d = delegate();
  double midY = bounds().size.height / 2;
  for (int c = 0; c < numberOfComponents(); ++c) {
    auto& w = wheels_[c];
    Rect column = componentFrame(c);
    double rh = rowHeight(c);
    int reach = static_cast<int>(std::ceil(midY / rh));
    std::vector<std::pair<int, std::shared_ptr<View>>> shown;
    for (int r = std::max(0, w.selected - reach); w.selected >= 0 && r <= std::min(w.rows - 1, w.selected + reach); ++r) {
      std::shared_ptr<View> old;
      for (auto it = w.shown.begin(); it != w.shown.end(); ++it)
        if (it->first == r) {
          old = it->second;
          w.shown.erase(it);
          break;
        }
      std::shared_ptr<View> view = d ? d->pickerViewViewForRowForComponentReusingView(*this, r, c, old) : nullptr;
      if (!view) {
        auto label = std::dynamic_pointer_cast<Label>(old);
        if (!label) label = Label::create();
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::systemFontOfSize(21));
        label->setText(d ? d->pickerViewTitleForRowForComponent(*this, r, c).value_or("") : "");
        view = label;
      }
      if (old && old != view) old->removeFromSuperview();
      view->setFrame(Rect(column.minX(), midY - rh / 2 + (r - w.selected) * rh, column.size.width, rh));
      view->setAlpha(r == w.selected ? 1 : 0.45);
      if (view->superview().get() != this) addSubview(view);
      shown.emplace_back(r, view);
    }
    for (auto& [r, v] : w.shown) v->removeFromSuperview();
    w.shown = std::move(shown);
  }
}

void PickerView::drawRect(GraphicsContext& context, const Rect& rect) {
  View::drawRect(context, rect);
  if (!showsSelectionIndicator_ || numberOfComponents() == 0) return;
  double rh = rowHeight(0);
  double midY = bounds().size.height / 2;
  context.setStrokeColor(Color::colorWithWhite(0.78, 1));
  context.setLineWidth(0.5);
  for (double y : {midY - rh / 2, midY + rh / 2}) {
    context.beginPath();
    context.moveToPoint({0, y});
    context.addLineToPoint({bounds().size.width, y});
    context.strokePath();
  }
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
  if (touches.empty()) return;
  Point p = touches.front()->locationInView(this);
  trackedComponent_ = componentAtPoint(p);
  if (!trackedComponent_ || wheels_[*trackedComponent_].rows == 0) {
    trackedComponent_.reset();
    return;
  }
  trackStart_ = p;
  trackStartRow_ = wheels_[*trackedComponent_].selected;
  trackMoved_ = false;
}

void PickerView::touchesMoved(const TouchSet& touches, const Event&) {
  if (!trackedComponent_ || touches.empty()) return;
  int c = *trackedComponent_;
  double dy = touches.front()->locationInView(this).y - trackStart_.y;
  if (std::fabs(dy) < 4 && !trackMoved_) return;
  trackMoved_ = true;
  auto& w = wheels_[c];
  // Dragging down brings earlier rows under the band.
  w.selected = std::clamp(trackStartRow_ - static_cast<int>(std::lround(dy / rowHeight(c))), 0, w.rows - 1);
  setNeedsLayout();
  layoutIfNeeded();
}

void PickerView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!trackedComponent_ || touches.empty()) return;
  int c = *trackedComponent_;
  touchesMoved(touches, event);
  int target = wheels_[c].selected;
  if (!trackMoved_) {
    double offset = (touches.front()->locationInView(this).y - bounds().size.height / 2) / rowHeight(c);
    target = trackStartRow_ + static_cast<int>(std::lround(offset));
  }
  trackedComponent_.reset();
  wheels_[c].selected = trackStartRow_;
  pickRowInComponent(target, c);
  setNeedsLayout();
}

void PickerView::touchesCancelled(const TouchSet&, const Event&) {
  if (!trackedComponent_) return;
  wheels_[*trackedComponent_].selected = trackStartRow_;
  trackedComponent_.reset();
  setNeedsLayout();
}

}  // namespace platform
