#pragma once
// The navigation bar of every stack of the application: painted with the current theme's bar picture,
// a backdrop behind the status bar, a 2-point header strip along its bottom edge, a thin progress strip
// for a guide update, and vertical drags that start on it reported to a drag delegate. A touch in the
// 2-point band just below the bar still lands on the bar.
#include <memory>
#include <string>

#include "app/screens/KTNavBarDragDelegate.h"
#include "platform/kit/NavigationBar.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class KTNavigationBar : public platform::NavigationBar {
 public:
  // The plain black bar of the full-screen photo viewer; any other mode is the themed bar.
  static constexpr int kDrawingModeBlack = 2;
  static constexpr double kStripHeight = 2;
  static constexpr double kProgressMinimumWidth = 10;
  static constexpr double kProgressFadeDuration = 0.5;

  // Made and set up at once; the width defaults to the screen's.
  static std::shared_ptr<KTNavigationBar> create();
  static std::shared_ptr<KTNavigationBar> create(const platform::Rect& frame);

  int drawingMode() const { return drawingMode_; }
  // Run setup() again afterwards to repaint.
  void setDrawingMode(int mode) { drawingMode_ = mode; }
  std::shared_ptr<KTNavBarDragDelegate> dragDelegate() const { return dragDelegate_.lock(); }
  void setDragDelegate(std::weak_ptr<KTNavBarDragDelegate> delegate) { dragDelegate_ = std::move(delegate); }

  // Applies the drawing mode: the themed picture, the status-bar backdrops and a fresh header strip, or
  // the plain black bar without them.
  void setup();

  std::shared_ptr<platform::ImageView> headerBar() const { return headerBar_; }
  std::shared_ptr<platform::View> statusBarCustom() const { return statusBarCustom_; }
  std::shared_ptr<platform::View> statusBarBlack() const { return statusBarBlack_; }
  void setStatusBarBackgroundHidden(bool hidden);
  void addHeaderBar();
  void removeHeaderBar();

  // The progress strip, made hidden on first use.
  std::shared_ptr<platform::ImageView> progressBarView();
  // Shows the strip at the fraction of the bar's width (at least 10 points); not animated.
  void setProgressBarPercentage(double fraction);
  // Fades the strip out; it stays in place.
  void hideProgressBar();
  // Drops the strip; the next use makes a new one.
  void resetProgressBar();

  // A label for a screen's title view: HelveticaNeue 20 pt (18 pt for texts of exactly 17 or 18
  // characters), one line cut at the tail, at most maxWidth wide and 24 high, in the theme's bar text
  // colour.
  static std::shared_ptr<platform::Label> titleLabelWithTextMaxWidthDrawingMode(const std::string& text, int maxWidth,
                                                                              int drawingMode);
  static double titleFontSizeForText(const std::string& text);

  platform::Size sizeThatFits(platform::Size size) const override;
  std::shared_ptr<platform::View> hitTest(platform::Point point, const platform::Event* event) override;
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 protected:
  explicit KTNavigationBar(const platform::Rect& frame);

 private:
  void setupStatusBarBackdrops(const std::shared_ptr<const platform::Image>& image);

  int drawingMode_ = 0;
  std::weak_ptr<KTNavBarDragDelegate> dragDelegate_;
  int lastDragYPosition_ = 0;
  int lastVelocity_ = 0;
  std::shared_ptr<platform::ImageView> headerBar_;
  std::shared_ptr<platform::View> statusBarCustom_;
  std::shared_ptr<platform::View> statusBarBlack_;
  std::shared_ptr<platform::ImageView> progressBarView_;
};

}  // namespace kestroval
