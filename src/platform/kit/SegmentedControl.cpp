/*
 * Keeps a row of segments, each with a title or image, and at most one selected index. Inserting
 * and removing shift that index so that the same segment stays chosen. rectForSegmentAtIndex works
 * out the geometry for both drawing and hit testing, so what is seen and what is touched agree.
 * Only a finished touch sends ValueChanged; changes made in code just redraw.
 */
#include "platform/kit/SegmentedControl.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<SegmentedControl> SegmentedControl::create(Rect frame) { return make<SegmentedControl>(frame); }

std::shared_ptr<SegmentedControl> SegmentedControl::createWithItems(const std::vector<std::string>& titles) {
  auto c = make<SegmentedControl>(Rect());
  // Passing the current count as the index appends, which keeps the titles in order.
  for (const auto& t : titles) c->insertSegmentWithTitleAtIndexAnimated(t, c->numberOfSegments(), false);
  // Comes after the loop because the fitting width depends on the number of segments and the
  // widest one.
  c->sizeToFit();
  return c;
}

SegmentedControl::SegmentedControl(const Rect& frame) : Control(frame) {}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // An index that matches no segment clears the selection instead of being moved to the nearest
  // one.
  if (index < kNoSegment || index >= int(segments_.size())) index = kNoSegment;
  selected_ = index;
  setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitleAtIndexAnimated(const std::string& title, size_t index, bool) {
  Segment s;
  s.title = title;
  // An index past the end appends.
  segments_.insert(segments_.begin() + std::min(index, segments_.size()), s);
  // With segment 1 chosen, inserting at 0 or 1 pushes it to 2, and inserting at 2 leaves it at 1.
  if (selected_ != kNoSegment && int(index) <= selected_) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImageAtIndexAnimated(std::shared_ptr<const Image> image, size_t index, bool) {
  Segment s;
  s.image = std::move(image);
  segments_.insert(segments_.begin() + std::min(index, segments_.size()), s);
  if (selected_ != kNoSegment && int(index) <= selected_) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndexAnimated(size_t index, bool) {
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + index);
  // Removing the chosen segment leaves none chosen, with no neighbour taking over. Removing one
  // before it moves the index down: 2 becomes 1 when segment 0 goes.
  if (selected_ == int(index)) selected_ = kNoSegment;
  else if (selected_ > int(index)) --selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = kNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::setTitleForSegmentAtIndex(const std::string& title, size_t index) {
  // An index out of range is ignored, here and in the setters below, and the matching getters
  // answer with an empty, null, false or zero value. A segment that has an image goes on showing
  // it, since drawRect turns to the title only without one.
  if (index < segments_.size()) segments_[index].title = title;
  setNeedsDisplay();
}
std::string SegmentedControl::titleForSegmentAtIndex(size_t index) const {
  return index < segments_.size() ? segments_[index].title : std::string();
}
void SegmentedControl::setImageForSegmentAtIndex(std::shared_ptr<const Image> image, size_t index) {
  if (index < segments_.size()) segments_[index].image = std::move(image);
  setNeedsDisplay();
}
std::shared_ptr<const Image> SegmentedControl::imageForSegmentAtIndex(size_t index) const {
  return index < segments_.size() ? segments_[index].image : nullptr;
}
void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, size_t index) {
  if (index < segments_.size()) segments_[index].enabled = enabled;
  setNeedsDisplay();
}
bool SegmentedControl::isEnabledForSegmentAtIndex(size_t index) const {
  return index < segments_.size() && segments_[index].enabled;
}
void SegmentedControl::setWidthForSegmentAtIndex(double width, size_t index) {
  // Zero stands for no fixed width: the segment then shares the space left over. Negative widths
  // are treated the same way.
  if (index < segments_.size()) segments_[index].width = std::max(0.0, width);
  setNeedsDisplay();
}
double SegmentedControl::widthForSegmentAtIndex(size_t index) const {
  return index < segments_.size() ? segments_[index].width : 0;
}

Rect SegmentedControl::rectForSegmentAtIndex(size_t index) const {
  Rect b = bounds();
  if (index >= segments_.size()) return Rect();
  double fixed = 0;
  int flexible = 0;
  for (const auto& s : segments_) {
    if (s.width > 0) fixed += s.width;
    else ++flexible;
  }
  // Segments without a width split the rest evenly. In 320 points with widths 100, 0 and 0 each
  // gets 110, so segment 2 starts at 210. When the fixed widths use up everything the share is 0,
  // not negative.
  double share = flexible > 0 ? std::max(0.0, b.size.width - fixed) / flexible : 0;
  double x = b.origin.x;
  for (size_t i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
  double w = segments_[index].width > 0 ? segments_[index].width : share;
  return Rect(x, b.origin.y, w, b.size.height);
}

int SegmentedControl::segmentIndexAtPoint(Point point) const {
  for (size_t i = 0; i < segments_.size(); ++i)
    if (rectForSegmentAtIndex(i).containsPoint(point)) return int(i);
  return kNoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
  double widest = 0;
  for (const auto& s : segments_) {
    double w = s.image ? s.image->size().width : TextLayout::sizeOfLine(s.title, font_).width;
    // Allows 20 points around the content. The widest segment sets the width for all, as an even
    // split would otherwise cut it short: 60.3 for each of three gives 180.9, rounded up to 181.
    widest = std::max(widest, w + 20);
  }
  return {std::ceil(widest * segments_.size()), 29};
}

void SegmentedControl::endTrackingWithTouch(const Touch& touch, const Event&) {
  int index = segmentIndexAtPoint(touch.locationInView(this));
  // Lifting the finger outside the segments or over a disabled one changes nothing and sends
  // nothing.
  if (index == kNoSegment || !segments_[size_t(index)].enabled) return;
  if (index == selected_ && !momentary_) return;
  // Stored before the event goes out, because handlers such as the search bar's read
  // selectedSegmentIndex() to learn the choice.
  selected_ = momentary_ ? kNoSegment : index;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void SegmentedControl::drawRect(GraphicsContext& ctx, const Rect&) {
  Color tint = tintColor();
  // Inset by half the 1-point line width, so the outline, which is centred on its path, stays
  // inside the bounds.
  Rect b = bounds().insetBy(0.5, 0.5);
  for (size_t i = 0; i < segments_.size(); ++i) {
    Rect r = rectForSegmentAtIndex(i);
    bool selected = int(i) == selected_;
    if (selected) {
      ctx.saveGState();
      ctx.beginPath();
      // The fill is clipped to the rounded outline, or the first and last segments would paint
      // square corners past it. Restoring the state lifts the clip before the rest is drawn.
      ctx.addRoundedRect(b, 4);
      ctx.clip();
      ctx.setFillColor(tint);
      ctx.fillRect(r);
      ctx.restoreGState();
    }
    if (i > 0) {
      ctx.setFillColor(tint);
      // The 1-point divider is centred on the boundary between two segments; the first has none on
      // its left.
      ctx.fillRect(Rect(r.origin.x - 0.5, b.origin.y, 1, b.size.height));
    }
    const auto& s = segments_[i];
    // The selected title shows through the tint fill in the control's own colour when it has one, so a
    // light tint on a dark bar still reads.
    Color fg = selected ? (backgroundColor().alpha() >= 1 ? backgroundColor() : Color::whiteColor()) : tint;
    // A disabled control fades every segment, a disabled segment only itself.
    if (!s.enabled || !isEnabled()) fg = fg.colorWithAlphaComponent(0.4);
    if (s.image) {
      Size is = s.image->size();
      ctx.drawImage(*s.image, Rect(r.midX() - is.width / 2, r.midY() - is.height / 2, is.width, is.height));
    } else if (!s.title.empty()) {
      TextStyle style;
      // The chosen segment's title is also set in the bold face, so the choice reads by more than a fill.
      style.font = selected ? font_.boldFont() : font_;
      style.color = fg;
      style.alignment = TextAlignment::Center;
      style.numberOfLines = 1;
      style.lineBreakMode = LineBreakMode::TruncateTail;
      // Leaves 4 points free on each side: a segment 100 wide gives the text 92, drawn from x plus
      // 4. The minimum of 1 keeps the layout width positive in very narrow segments.
      TextLayout layout(s.title, style, std::max(1.0, r.size.width - 8));
      double h = layout.size().height;
      layout.draw(ctx, {r.origin.x + 4, r.midY() - h / 2});
    }
  }
  // Drawn last, so the outline lies over the selected fill and the divider ends.
  ctx.setStrokeColor(tint);
  ctx.setLineWidth(1);
  ctx.beginPath();
  ctx.addRoundedRect(b, 4);
  ctx.strokePath();
}

}  // namespace platform
