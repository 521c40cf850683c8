#pragma once
// A 2-D drawing context in points over a bitmap (cairo underneath, kept private). Shadows, global alpha,
// blend modes and masks apply to every drawing operation until the state is restored.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/BitmapPixels.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class Image;

enum class BlendMode {
  Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight, HardLight,
  Difference, Exclusion, Clear, Copy, SourceIn, SourceOut, SourceAtop, DestinationOver, DestinationIn,
  DestinationOut, DestinationAtop, Xor, PlusLighter
};
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class GraphicsContext {
 public:
  // A transparent (or, opaque, black) bitmap of size points at scale pixels per point. Sizes are rounded
  // up to whole pixels; an empty size gives a 1×1 pixel bitmap so drawing never fails.
  static std::unique_ptr<GraphicsContext> createBitmap(Size size, double scale = 1.0, bool opaque = false);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  Size size() const;
  double scale() const;
  // The bitmap as it is now, as an image of the context's scale.
  std::shared_ptr<Image> makeImage() const;
  // The bitmap as it is now, lent without a copy: for handing a frame on to the display.
  BitmapPixels pixels() const;
  // Back to what createBitmap made, keeping the bitmap's memory: every pixel transparent (or, opaque,
  // black), the drawing state the first one (saved states and open layers dropped).
  void resetBitmap(bool opaque);

  void saveGState();
  void restoreGState();
  // Drawing until the matching end goes to a layer of its own (clip saved with it), laid over what was
  // drawn before when the layer ends: a clear inside the layer erases only the layer's own pixels.
  void beginTransparencyLayer();
  void endTransparencyLayer();
  // Stands for a transparency layer whose drawing only covers what lies beneath (fills, strokes, text,
  // images, all in the Normal blend mode): such drawing gives the same pixels drawn straight onto the
  // target as drawn in a layer laid over it, and straight it needs no layer memory. A clear before
  // anything is drawn is one of an empty layer and changes nothing. A clear after drawing, or a blend
  // mode other than Normal, would reach the pixels beneath: it is drawn all the same and
  // endStraightLayer answers false, so that the caller draws that content in a real layer next time.
  void beginStraightLayer();
  bool endStraightLayer();
  // Draws what draw draws (inside rect, over transparent pixels, whatever is drawn here before) from the
  // pixels kept of it, named by content: all that decides them besides where they land. It is drawn
  // afresh into kept pixels the second time it is asked for. Answers false, drawing nothing, the first
  // time and where kept pixels would not be the same as drawing here: alpha, a shadow, a mask or a blend
  // mode in the state, a turned or mirrored transform, or rect not inside a clip of whole pixels.
  bool drawKept(const std::string& content, const Rect& rect, const std::function<void(GraphicsContext&)>& draw);
  void translateCTM(double x, double y);
  void scaleCTM(double sx, double sy);
  void rotateCTM(double radians);
  void concatCTM(const AffineTransform& t);
  AffineTransform getCTM() const;

  void setFillColor(const Color& color);
  void setStrokeColor(const Color& color);
  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setLineDash(double phase, const std::vector<double>& lengths);
  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);
  // blur is the shadow's blur radius in points; a clear colour turns the shadow off.
  void setShadow(Size offset, double blur, const Color& color);

  void beginPath();
  void moveToPoint(Point p);
  void addLineToPoint(Point p);
  void addCurveToPoint(Point c1, Point c2, Point end);
  void addQuadCurveToPoint(Point control, Point end);
  // Angles in radians from the +x axis. Clockwise means clockwise as a person sees the screen (y down):
  // with clockwise true the arc runs through increasing angles, with false through decreasing ones.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void addRect(const Rect& r);
  void addEllipseInRect(const Rect& r);
  void addRoundedRect(const Rect& r, double radius);
  void closePath();
  bool isPathEmpty() const;
  void fillPath();
  void eoFillPath();
  void strokePath();
  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void fillEllipseInRect(const Rect& r);
  void strokeEllipseInRect(const Rect& r);
  // Makes the pixels of the rectangle transparent.
  void clearRect(const Rect& r);

  // Intersects the clip with the current path (which is consumed) or a rectangle.
  void clip();
  void clipToRect(const Rect& r);
  // Later drawing is masked by the image's alpha, stretched over the rectangle.
  void clipToMask(const Rect& r, const Image& mask);
  Rect clipBoundingBox() const;
  // Whether the rectangle lies upright on whole pixels of the target: a fill of it in an opaque colour sets
  // each pixel it touches wholly, wherever the clip lets it through.
  bool liesOnWholePixels(const Rect& r) const;
  // The same, and all of it lies inside a clip of whole-pixel rectangles, with nothing in the state (alpha,
  // mask, shadow, blend mode) that would let what is beneath show through an opaque fill of it.
  bool fillsWholePixels(const Rect& r) const;

  // Colours at the locations 0...1 along the line (or between the circles).
  void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                          Point end);
  void drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                          Point startCenter, double startRadius, Point endCenter, double endRadius);
  // Draws the image upright (its orientation applied), stretched to the rectangle, or nine-sliced when it
  // has cap insets.
  void drawImage(const Image& image, const Rect& rect);
  // Draws another context's bitmap as it is now, as drawImage draws its makeImage(), without the copy.
  void drawBitmapOf(const GraphicsContext& source, const Rect& rect);
  // Repeats the image at its own size from the rectangle's origin over the rectangle.
  void drawTiledImage(const Image& image, const Rect& rect);

  // Escape hatch for the graphics library itself (text drawing); the argument is a cairo_t*.
  void withNativeContext(const std::function<void(void*)>& draw);

 private:
  GraphicsContext();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
