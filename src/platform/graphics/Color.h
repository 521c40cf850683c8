#pragma once
// A colour: RGB components and alpha between 0 and 1, or a pattern that tiles an image.
#include <memory>

namespace platform {

class Image;

class Color {
 public:
  Color() = default;
  Color(double red, double green, double blue, double alpha = 1.0);

  static Color colorWithRGBA(double red, double green, double blue, double alpha) { return {red, green, blue, alpha}; }
  static Color colorWithWhite(double white, double alpha) { return {white, white, white, alpha}; }
  // Components given as 0...255.
  static Color fromRGB255(int red, int green, int blue, double alpha = 1.0);
  static Color colorWithPatternImage(std::shared_ptr<const Image> image);

  static Color blackColor() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color clearColor() { return {0, 0, 0, 0}; }
  static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
  static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }

  double red() const { return r_; }
  double green() const { return g_; }
  double blue() const { return b_; }
  double alpha() const { return a_; }
  Color colorWithAlphaComponent(double alpha) const;
  const std::shared_ptr<const Image>& patternImage() const { return pattern_; }
  bool isPattern() const { return pattern_ != nullptr; }
  // Nothing would be drawn: no pattern and alpha 0.
  bool isClear() const { return !pattern_ && a_ <= 0; }

  bool operator==(const Color& other) const;

 private:
  double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
  std::shared_ptr<const Image> pattern_;
};

}  // namespace platform
