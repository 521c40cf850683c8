#pragma once
// The ruled page a note is typed on: a text view that draws one line under every text line, across the
// content and one more screenful below it (so the paper goes on under the last line), and a vertical
// margin line. It is its own delegate: it redraws on every change of text, selection, scroll and inset,
// and after each change it glides the caret into view in ten small steps.
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/kit/TextView.h"

namespace platform {
class Timer;
}

namespace kestroval {

class NoteView : public platform::TextView, public platform::TextViewDelegate {
 public:
  static constexpr double kDefaultMarginLineInset = 6.0;
  static constexpr double kLineOffset = 6;
  static constexpr double kCaretScrollInterval = 0.02;
  static constexpr int kCaretScrollSteps = 10;
  // Room left between the caret and the visible bottom once the glide ends.
  static constexpr double kCaretBottomGap = 7;

  static std::shared_ptr<NoteView> create(const platform::Rect& frame = {});

  platform::Color lineColor() const { return lineColor_; }
  void setLineColor(const platform::Color& color);
  platform::Color marginLineColor() const { return marginLineColor_; }
  void setMarginLineColor(const platform::Color& color);
  double marginLineInset() const { return marginLineInset_; }
  void setMarginLineInset(double inset);

  // The y of each ruled line for the present content and bounds.
  std::vector<double> ruledLineYs() const;
  // How many times the page was asked to redraw (each text, selection, scroll or inset change).
  int redrawCount() const { return redrawCount_; }
  // Glides still running.
  size_t runningCaretScrolls() const;

  void textViewDidBeginEditing(platform::TextView& view) override;
  void textViewDidChange(platform::TextView& view) override;
  void textViewDidChangeSelection(platform::TextView& view) override;
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 protected:
  explicit NoteView(const platform::Rect& frame);
  void contentOffsetDidChange() override;

 private:
  void setUp();
  void redraw();
  void followCaret();

  platform::Color lineColor_ = platform::Color(0.8, 0.8, 0.8, 1);
  platform::Color marginLineColor_ = platform::Color(1, 0.6, 0.6, 1);
  double marginLineInset_ = kDefaultMarginLineInset;
  int redrawCount_ = 0;
  std::vector<std::shared_ptr<platform::Timer>> caretScrollTimers_;
};

}  // namespace kestroval
