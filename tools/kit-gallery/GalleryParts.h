#pragma once
// Pieces the gallery's pages are built from: rows of samples under captions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {
class Image;
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace platform

namespace gallery {

// Rows of samples beside a caption on the left, on a light grey page; a row wider than the page widens it.
class Gallery {
 public:
  explicit Gallery(double width = 760);
  void row(const std::string& caption, double height, const std::vector<std::shared_ptr<platform::View>>& samples);
  std::shared_ptr<platform::View> finish();

 private:
  double width_;
  std::shared_ptr<platform::View> root_;
  double y_ = 12;
  double widest_ = 0;  // right edge of the widest row
  std::vector<std::shared_ptr<platform::View>> lines_;
};

// A filled rounded rectangle as a picture.
std::shared_ptr<platform::Image> roundedImage(platform::Color fill, platform::Size size);

// A picture as a sample of a row, at its size in points.
std::shared_ptr<platform::View> pictureSample(const std::shared_ptr<platform::Image>& image);

// A phone's schedule screen: a navigation bar over a list of sessions, pushed from a home screen.
std::shared_ptr<platform::NavigationController> scheduleScreen();
// Shows a root screen in a new key window, lets `over` put what it shows on top, runs the main loop for
// `seconds` on the page's clock (entrances end) and draws the window at scale 2.
std::shared_ptr<platform::Image> windowShot(const std::shared_ptr<platform::ViewController>& root,
                                            const std::function<void(const std::shared_ptr<platform::Window>&)>& over,
                                            double seconds);

// The schedule screen with what `over` shows on top, once `seconds` have run, as a sample of a row.
std::shared_ptr<platform::View> overSchedule(const std::function<void(const std::shared_ptr<platform::Window>&)>& over,
                                             double seconds = 2);

std::shared_ptr<platform::View> controlsPage();
std::shared_ptr<platform::View> themedPage();
std::shared_ptr<platform::View> pickerPage();
std::shared_ptr<platform::View> listsPage();
std::shared_ptr<platform::View> overlaysPage();
std::shared_ptr<platform::View> tutorialPage();
std::shared_ptr<platform::View> disabledPage();
std::shared_ptr<platform::View> darkPage();
std::shared_ptr<platform::View> morePage();
std::shared_ptr<platform::View> tabletOverlaysPage();
std::shared_ptr<platform::View> schedulePage();
std::shared_ptr<platform::View> longTextsPage();
std::shared_ptr<platform::View> tabletLongTextsPage();
std::shared_ptr<platform::Image> phoneTableScreen();
std::shared_ptr<platform::Image> tabletSplitScreen();

}  // namespace gallery
