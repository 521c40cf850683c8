/*
 * Draws ruled paper behind editable text and keeps the caret in sight while typing. Nothing about
 * the lines is stored: each redraw works them out from the font, content size and bounds of that
 * moment. A text change starts a timer-driven glide if the caret lies below the visible part, and
 * while a glide runs, selection changes leave the scrolling to it.
 */
#include "notes/note/NoteView.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/Timer.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Screen.h"

namespace kestroval {

std::shared_ptr<NoteView> NoteView::create(const platform::Rect& frame) {
  auto view = platform::View::make<NoteView>(frame);
  view->setUp();
  return view;
}

NoteView::NoteView(const platform::Rect& frame) : platform::TextView(frame) {}

void NoteView::setUp() {
  setBackgroundColor(platform::Color::whiteColor());
  // The redraws and glides on typing arrive through these delegate calls, so setting another
  // delegate would stop them.
  setDelegate(std::static_pointer_cast<NoteView>(shared_from_this()));
  layer().setShouldRasterize(true);
  // A rasterized layer is otherwise drawn at scale 1 and looks blurred on a high-density screen.
  layer().setRasterizationScale(platform::Screen::mainScreen().scale());
  marginLineInset_ = kDefaultMarginLineInset;
}

void NoteView::setLineColor(const platform::Color& color) {
  lineColor_ = color;
  redraw();
}

void NoteView::setMarginLineColor(const platform::Color& color) {
  marginLineColor_ = color;
  redraw();
}

void NoteView::setMarginLineInset(double inset) {
  marginLineInset_ = inset;
  redraw();
}

void NoteView::redraw() {
  ++redrawCount_;
  setNeedsDisplay();
}

std::vector<double> NoteView::ruledLineYs() const {
  std::vector<double> ys;
  const double lineHeight = font().lineHeight();
  if (lineHeight <= 0) return ys;
  // With a line height of 20, content of 100 and bounds of 400, count is 25 and the lines run from
  // y 26 to 486 in steps of 20. A line height of 0 has already returned, as it would divide by
  // zero here.
  const int count = static_cast<int>((contentSize().height + bounds().size.height) / lineHeight);
  for (int i = 1; i < count; ++i) ys.push_back(std::ceil(i * lineHeight + kLineOffset));
  return ys;
}

void NoteView::drawRect(platform::GraphicsContext& context, const platform::Rect& rect) {
  const platform::Rect b = bounds();
  context.saveGState();
  context.setStrokeColor(lineColor_);
  context.setLineWidth(1);
  context.beginPath();
  for (double y : ruledLineYs()) {
    context.moveToPoint({b.origin.x, y});
    context.addLineToPoint({b.size.width, y});
  }
  context.strokePath();
  context.setFillColor(marginLineColor_);
  context.fillRect(platform::Rect(marginLineInset_, 0, 1, contentSize().height + b.size.height));
  context.restoreGState();
  // The text comes last so that it lies over the lines, after the restored state has dropped their
  // colours and width.
  platform::TextView::drawRect(context, rect);
}

void NoteView::contentOffsetDidChange() {
  platform::TextView::contentOffsetDidChange();
  redraw();
}

void NoteView::textViewDidBeginEditing(platform::TextView&) { scrollRangeToVisible(selectedRange()); }

void NoteView::textViewDidChange(platform::TextView&) {
  redraw();
  followCaret();
}

void NoteView::textViewDidChangeSelection(platform::TextView&) {
  redraw();
  // A running glide brings the caret into view by itself.
  if (runningCaretScrolls() == 0) scrollRangeToVisible(selectedRange());
}

size_t NoteView::runningCaretScrolls() const {
  // Finished timers stay in the list until the next followCaret, so only the valid ones count.
  return static_cast<size_t>(
      std::count_if(caretScrollTimers_.begin(), caretScrollTimers_.end(), [](const auto& t) { return t->isValid(); }));
}

void NoteView::followCaret() {
  const platform::Rect caret = caretRectForPosition(selectedRange().location);
  const platform::EdgeInsets insets = contentInset();
  const double overflow = caret.maxY() - (contentOffset().y + bounds().size.height - insets.bottom - insets.top);
  std::erase_if(caretScrollTimers_, [](const auto& timer) { return !timer->isValid(); });
  if (overflow <= 0) return;
  // A caret 20 points below the visible bottom gives (20 + 7) / 10 = 2.7 points a tick, so the
  // page moves 27 points in ten ticks of 0.02 seconds.
  const double delta = (overflow + kCaretBottomGap) / kCaretScrollSteps;
  std::weak_ptr<NoteView> weak = std::static_pointer_cast<NoteView>(shared_from_this());
  // The count is shared because a lambda that is not mutable cannot change an int it captured by
  // value.
  auto steps = std::make_shared<int>(0);
  auto timer = platform::Timer::scheduledTimer(
      kCaretScrollInterval, true,
      [weak, delta, steps](platform::Timer& tick) {
        auto self = weak.lock();
        if (!self) {
          tick.invalidate();
          return;
        }
        const platform::Point offset = self->contentOffset();
        // The offset is read afresh on each tick, so a scroll made in between is added to and not
        // undone.
        self->setContentOffset({offset.x, offset.y + delta});
        if (++*steps >= kCaretScrollSteps) tick.invalidate();
      },
      platform::Value{{"contentOffsetYDelta", delta}, {"numberOfSteps", kCaretScrollSteps}});
  caretScrollTimers_.push_back(timer);
}

}  // namespace kestroval
