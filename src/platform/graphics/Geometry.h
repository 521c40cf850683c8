#pragma once
// Points, sizes, rectangles, insets and affine transforms, in points (not pixels).
#include <cmath>

namespace platform {

// Point(x, y) and Size(w, h) are constructors, not aggregates initialised with parentheses, so that
// compilers without that C++20 feature (the clang of the fuzz build) read them too.
struct Point {
  double x = 0;
  double y = 0;
  constexpr Point() = default;
  constexpr Point(double x, double y) : x(x), y(y) {}
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  constexpr Size() = default;
  constexpr Size(double width, double height) : width(width), height(height) {}
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
  Rect(Point o, Size s) : origin(o), size(s) {}
  bool operator==(const Rect&) const = default;

  double minX() const { return std::fmin(origin.x, origin.x + size.width); }
  double minY() const { return std::fmin(origin.y, origin.y + size.height); }
  double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
  double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return std::fabs(size.width); }
  double height() const { return std::fabs(size.height); }
  // Negative sizes are turned into positive ones with the origin moved.
  Rect standardized() const { return Rect(minX(), minY(), width(), height()); }
  bool isEmpty() const { return size.width == 0 || size.height == 0 || isNull(); }
  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  // Half-open on the far edges: a point on maxX or maxY is outside.
  bool containsPoint(Point p) const;
  bool containsRect(const Rect& r) const;
  bool intersects(const Rect& r) const;
  // The null rectangle when the two do not meet.
  Rect intersection(const Rect& r) const;
  Rect unionWith(const Rect& r) const;
  Rect insetBy(double dx, double dy) const;
  Rect offsetBy(double dx, double dy) const;
  // Smallest rectangle of whole coordinates holding this one.
  Rect integral() const;
  static Rect null();
  static Rect zero() { return Rect(); }
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
  Rect insetRect(const Rect& r) const {
    return Rect(r.origin.x + left, r.origin.y + top, r.size.width - left - right, r.size.height - top - bottom);
  }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform makeRotation(double radians);
  bool isIdentity() const { return *this == AffineTransform{}; }
  // This transform followed by t.
  AffineTransform concat(const AffineTransform& t) const;
  // The translation, scale or rotation applied before this transform.
  AffineTransform translate(double x, double y) const { return makeTranslation(x, y).concat(*this); }
  AffineTransform scale(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
  AffineTransform rotate(double radians) const { return makeRotation(radians).concat(*this); }
  // The identity when the transform cannot be inverted.
  AffineTransform invert() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // Bounding box of the transformed corners.
  Rect applyToRect(const Rect& r) const;
};

}  // namespace platform
