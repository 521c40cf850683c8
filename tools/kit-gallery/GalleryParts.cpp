/*
 * Builds a page view by stacking rows of samples, each row starting at the running height the one
 * before it left behind. Samples go from left to right past a fixed caption column, and the widest
 * row is remembered as rows come in. The page's real size is known only after the last row, so
 * finish() must come last: it sizes the root and stretches the separators. Two helpers draw a
 * rounded picture and wrap a picture as a sample.
 */
#include "GalleryParts.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace gallery {

using namespace platform;

namespace {
constexpr double kCaptionWidth = 150;
}

// The height of 10 is provisional; finish() replaces the whole frame.
Gallery::Gallery(double width) : width_(width), root_(View::create(Rect(0, 0, width, 10))) {
  root_->setBackgroundColor(Color::fromRGB255(242, 242, 247));
}

void Gallery::row(const std::string& caption, double height, const std::vector<std::shared_ptr<View>>& samples) {
  auto label = Label::create(Rect(12, y_, kCaptionWidth - 16, height));
  label->setText(caption);
  label->setFont(Font::fontWithName("HelveticaNeue-Medium", 13));
  label->setTextColor(Color::darkGrayColor());
  label->setNumberOfLines(0);
  // A caption longer than its samples are tall makes the row taller, so that it is never cut short.
  height = std::max(height, std::ceil(label->sizeThatFits(Size(kCaptionWidth - 16, 10000)).height));
  label->setFrame(Rect(12, y_, kCaptionWidth - 16, height));
  root_->addSubview(label);
  double x = kCaptionWidth;
  for (const auto& s : samples) {
    Rect f = s->frame();
    // Keeps the sample's own size and centres it in the row: a 24-point sample in a 60-point row
    // starts 18 points down. A sample taller than the row would stick out at both ends.
    s->setFrame(Rect(x, y_ + (height - f.size.height) / 2, f.size.width, f.size.height));
    root_->addSubview(s);
    x += f.size.width + 14;
  }
  // x already includes the gap after the last sample, so 14 comes off to get its right edge.
  widest_ = std::max(widest_, x - 14);
  y_ += height + 14;
  // The line runs through the middle of the 14-point gap, at the planned width for now.
  auto line = View::create(Rect(12, y_ - 7, width_ - 24, 1));
  line->setBackgroundColor(Color::colorWithWhite(0.85, 1));
  root_->addSubview(line);
  lines_.push_back(line);
}

std::shared_ptr<View> Gallery::finish() {
  // A row wider than planned widens the page rather than running off its edge.
  double width = std::max(width_, std::ceil(widest_) + 12);
  for (const auto& line : lines_) line->setFrame(Rect(12, line->frame().origin.y, width - 24, 1));
  root_->setFrame(Rect(0, 0, width, y_ + 6));
  return root_;
}

std::shared_ptr<View> pictureSample(const std::shared_ptr<Image>& image) {
  auto view = ImageView::createWithImage(image);
  view->setFrame(Rect({0, 0}, image->size()));
  return view;
}

std::shared_ptr<Image> roundedImage(Color fill, Size size) {
  auto ctx = GraphicsContext::createBitmap(size, 2);
  ctx->setFillColor(fill);
  ctx->beginPath();
  ctx->addRoundedRect(Rect({0, 0}, size), 6);
  ctx->fillPath();
  return ctx->makeImage();
}

}  // namespace gallery
