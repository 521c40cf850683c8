#pragma once
// The month grid: the front month view shows the logic's month; a month change fills the back view and
// slides it in vertically over 0.5 s (keeping the shared week in view when the new month starts or ends
// mid-week), then the two swap roles. Touching a day selects it; lifting the finger on a day of an
// adjacent month changes the month. The delegate (the calendar screen) hears every selection.
#include <functional>
#include <memory>
#include <vector>

#include "platform/kit/View.h"
#include "schedule/calendar/VeskDate.h"

namespace kestroval {

class VeskLogic;
class VeskMonthView;
class VeskTileView;
class VeskViewDelegate;

class VeskGridView : public platform::View {
 public:
  static constexpr double kSlideDuration = 0.5;
  enum SlideDirection { kSlideNone = 0, kSlideUp = 1, kSlideDown = 2 };

  static std::shared_ptr<VeskGridView> initWithFrameLogicDelegate(const platform::Rect& frame,
                                                                  std::shared_ptr<VeskLogic> logic,
                                                                  std::weak_ptr<VeskViewDelegate> delegate);

  void sizeToFit();
  void selectDate(const VeskDate& date);
  void markTilesForDates(const std::vector<VeskDate>& dates);
  const VeskDate* selectedDate() const;
  void slideUp() { slide(kSlideUp); }
  void slideDown() { slide(kSlideDown); }
  void jumpToSelectedMonth() { slide(kSlideNone); }
  bool transitioning() const { return transitioning_; }

  std::shared_ptr<VeskMonthView> frontMonthView() const { return frontMonthView_; }
  std::shared_ptr<VeskMonthView> backMonthView() const { return backMonthView_; }
  std::shared_ptr<VeskTileView> selectedTile() const { return selectedTile_.lock(); }
  std::shared_ptr<VeskTileView> highlightedTile() const { return highlightedTile_.lock(); }
  void setSelectedTile(const std::shared_ptr<VeskTileView>& tile);

  // Told after every change of the frame (a slide changes the height).
  std::function<void()> onFrameChange;
  void setFrame(const platform::Rect& frame) override;

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 protected:
  explicit VeskGridView(const platform::Rect& frame);

 private:
  void slide(SlideDirection direction);
  std::shared_ptr<VeskTileView> tileAt(const platform::TouchSet& touches) const;
  void setHighlightedTile(const std::shared_ptr<VeskTileView>& tile);
  void trackTouch(const platform::TouchSet& touches);

  std::shared_ptr<VeskLogic> logic_;
  std::weak_ptr<VeskViewDelegate> delegate_;
  std::shared_ptr<VeskMonthView> frontMonthView_;
  std::shared_ptr<VeskMonthView> backMonthView_;
  std::weak_ptr<VeskTileView> selectedTile_;
  std::weak_ptr<VeskTileView> highlightedTile_;
  bool transitioning_ = false;
  int slideGeneration_ = 0;
};

}  // namespace kestroval
