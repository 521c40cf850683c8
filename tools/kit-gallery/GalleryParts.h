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
class View;
}  // namespace platform

namespace gallery {

// Rows of samples under a caption on the left, on a light grey page.
class Gallery {
 public:
  explicit Gallery(double width = 760);
  void row(const std::string& caption, double height, const std::vector<std::shared_ptr<platform::View>>& samples);
  std::shared_ptr<platform::View> finish();

 private:
  double width_;
  std::shared_ptr<platform::View> root_;
  double y_ = 12;
};

// A filled rounded rectangle as a picture.
std::shared_ptr<platform::Image> roundedImage(platform::Color fill, platform::Size size);

std::shared_ptr<platform::View> controlsPage();
std::shared_ptr<platform::View> themedPage();
std::shared_ptr<platform::View> pickerPage();
std::shared_ptr<platform::View> listsPage();
std::shared_ptr<platform::Image> phoneTableScreen();
std::shared_ptr<platform::Image> tabletSplitScreen();

}  // namespace gallery
