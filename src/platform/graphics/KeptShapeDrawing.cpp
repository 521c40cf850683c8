#include "platform/graphics/KeptShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/KeptImageDrawings.h"

namespace platform::detail {

namespace {

// A rounded rectangle or an ellipse has a few dozen path elements; a long path is drawn afresh rather
// than named by all its points each time.
constexpr int kLargestKeptPathData = 160;

// Far finer than the rasteriser's grid: the same shape moved by whole pixels is named alike, whatever
// the last bits of the subtraction.
double onGrid(double value) { return std::round(value * 65536) / 65536; }

void add(std::string& key, double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); }

// Everything of cr's stroke settings that decides a stroke's pixels, copied to or named from cr.
struct StrokeSettings {
  double width = 1, miterLimit = 10, dashOffset = 0;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  std::vector<double> dashes;

  explicit StrokeSettings(cairo_t* cr)
      : width(cairo_get_line_width(cr)), miterLimit(cairo_get_miter_limit(cr)), cap(cairo_get_line_cap(cr)),
        join(cairo_get_line_join(cr)), dashes(size_t(cairo_get_dash_count(cr))) {
    if (!dashes.empty()) cairo_get_dash(cr, dashes.data(), &dashOffset);
  }
  void applyTo(cairo_t* cr) const {
    cairo_set_line_width(cr, width);
    cairo_set_miter_limit(cr, miterLimit);
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), dashOffset);
  }
  void name(std::string& key) const {
    for (double value : {width, miterLimit, dashOffset, double(cap), double(join), double(dashes.size())}) add(key, value);
    for (double dash : dashes) add(key, dash);
  }
};

// How far past its path's points a stroke reaches, in line widths: half of one, more at a square cap
// and at a sharp mitred corner (up to the miter limit, past which the corner is bevelled).
double strokeReach(const cairo_path_t& path, const StrokeSettings& settings) {
  double widths = settings.cap == CAIRO_LINE_CAP_SQUARE ? M_SQRT2 / 2 : 0.5;
  if (settings.join != CAIRO_LINE_JOIN_MITER) return widths * settings.width;
  struct Direction {
    double x = 0, y = 0;
    bool known = false;
  };
  auto direction = [](double fromX, double fromY, double toX, double toY) {
    Direction d{toX - fromX, toY - fromY, true};
    double length = std::hypot(d.x, d.y);
    if (!(length > 1e-12)) return Direction{};
    d.x /= length;
    d.y /= length;
    return d;
  };
  auto corner = [&](const Direction& in, const Direction& out) {
    if (!in.known || !out.known) return;
    // The miter's length over the line width is 1 / sin(half the angle between the two segments).
    double cosTurn = std::clamp(in.x * out.x + in.y * out.y, -1.0, 1.0);
    double sinHalf = std::sqrt((1 + cosTurn) / 2);
    double ratio = sinHalf > 1e-12 ? 1 / sinHalf : HUGE_VAL;
    if (ratio <= settings.miterLimit) widths = std::max(widths, ratio / 2);
  };
  double x = 0, y = 0, startX = 0, startY = 0;
  Direction last, first;
  for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
    const cairo_path_data_t* d = &path.data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        x = startX = d[1].point.x;
        y = startY = d[1].point.y;
        last = first = Direction{};
        break;
      case CAIRO_PATH_LINE_TO: {
        Direction along = direction(x, y, d[1].point.x, d[1].point.y);
        if (along.known) {
          corner(last, along);
          if (!first.known) first = along;
          last = along;
        }
        x = d[1].point.x;
        y = d[1].point.y;
        break;
      }
      case CAIRO_PATH_CURVE_TO: {
        // A curve leaves towards its first distinct control point and arrives from its last one.
        const double px[] = {x, d[1].point.x, d[2].point.x, d[3].point.x};
        const double py[] = {y, d[1].point.y, d[2].point.y, d[3].point.y};
        Direction leaving, arriving;
        for (int k = 1; k <= 3 && !leaving.known; ++k) leaving = direction(px[0], py[0], px[k], py[k]);
        for (int k = 2; k >= 0 && !arriving.known; --k) arriving = direction(px[k], py[k], px[3], py[3]);
        if (leaving.known) {
          corner(last, leaving);
          if (!first.known) first = leaving;
          last = arriving;
        }
        x = px[3];
        y = py[3];
        break;
      }
      case CAIRO_PATH_CLOSE_PATH: {
        Direction back = direction(x, y, startX, startY);
        if (back.known) {
          corner(last, back);
          last = back;
        }
        corner(last, first);
        x = startX;
        y = startY;
        last = Direction{};
        break;
      }
    }
  }
  return widths * settings.width;
}

bool hasCurve(const cairo_path_t& path) {
  for (int i = 0; i < path.num_data; i += path.data[i].header.length)
    if (path.data[i].header.type == CAIRO_PATH_CURVE_TO) return true;
  return false;
}

}  // namespace

bool drawKeptShape(cairo_t* cr, const Color& color, bool stroke) {
  if (color.isPattern()) return false;
  cairo_path_t* path = cairo_copy_path(cr);
  if (path->status != CAIRO_STATUS_SUCCESS || path->num_data > kLargestKeptPathData || !hasCurve(*path)) {
    cairo_path_destroy(path);
    return false;
  }
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  const StrokeSettings settings(cr);
  // The rasteriser covers no pixel beyond the shape's geometry: a round join or cap is a polygon inside
  // its circle, a curve a chain of chords between points on it.
  const double margin = stroke ? strokeReach(*path, settings) : 0;
  const Rect reach(x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin);
  // Named by its points from the corner of its reach, so that the shape moved by whole pixels is the same.
  std::string key(stroke ? "stroke" : "fill");
  for (double value : {color.red(), color.green(), color.blue(), color.alpha(), cairo_get_tolerance(cr),
                       double(cairo_get_antialias(cr))})
    add(key, value);
  if (stroke) settings.name(key);
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    add(key, path->data[i].header.type);
    for (int point = 1; point < path->data[i].header.length; ++point) {
      add(key, onGrid(path->data[i + point].point.x - reach.origin.x));
      add(key, onGrid(path->data[i + point].point.y - reach.origin.y));
    }
  }
  const bool drawn = drawKeptDrawing(cr, key, reach, [&](cairo_t* fresh) {
    cairo_set_tolerance(fresh, cairo_get_tolerance(cr));
    cairo_set_antialias(fresh, cairo_get_antialias(cr));
    cairo_append_path(fresh, path);
    cairo_set_source_rgba(fresh, color.red(), color.green(), color.blue(), color.alpha());
    if (stroke) {
      settings.applyTo(fresh);
      cairo_stroke(fresh);
    } else {
      cairo_set_fill_rule(fresh, CAIRO_FILL_RULE_WINDING);
      cairo_fill(fresh);
    }
  });
  cairo_path_destroy(path);
  if (drawn) cairo_new_path(cr);
  return drawn;
}

}  // namespace platform::detail
