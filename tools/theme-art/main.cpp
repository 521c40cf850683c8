// Draws the application's chrome and control images into a folder (resources/images), each at scale 1
// and 2 ("name.png" and "name@2x.png"). Run again after changing a drawing:
//   theme-art resources/images
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

Color hex(unsigned rgb, double alpha = 1.0) {
  return Color::fromRGB255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}

const Color kAccent = hex(0x1E8C93);
const Color kSlate = hex(0x323B41);

using art::Art;

void chevron(GraphicsContext& g, Size s, const Color& color, bool pointsLeft, double width) {
  g.setStrokeColor(color);
  g.setLineWidth(width);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
  double inset = width;
  g.beginPath();
  if (pointsLeft) {
    g.moveToPoint({s.width - inset, inset});
    g.addLineToPoint({inset, s.height / 2});
    g.addLineToPoint({s.width - inset, s.height - inset});
  } else {
    g.moveToPoint({inset, inset});
    g.addLineToPoint({s.width - inset, s.height / 2});
    g.addLineToPoint({inset, s.height - inset});
  }
  g.strokePath();
}

// A rounded block whose corners are rounded only at the top, the bottom, both or neither.
// A small two-tone tile that repeats without a seam.
void weave(GraphicsContext& g, Size s, const Color& base, const Color& thread) {
  g.setFillColor(base);
  g.fillRect(Rect(0, 0, s.width, s.height));
  g.setFillColor(thread);
  g.fillRect(Rect(0, 0, s.width / 2, 1));
  g.fillRect(Rect(s.width / 2, s.height / 2, s.width / 2, 1));
}

// A round or square badge in a brand colour with one white letter: the social rows' icons.
void letterBadge(GraphicsContext& g, Size s, const Color& fill, const char* letter, bool round);

void roundedBlock(GraphicsContext& g, Rect r, double radius, bool top, bool bottom, const Color& fill) {
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  double rt = top ? radius : 0, rb = bottom ? radius : 0;
  g.beginPath();
  g.moveToPoint({x0 + rt, y0});
  g.addLineToPoint({x1 - rt, y0});
  if (rt > 0) g.addArc({x1 - rt, y0 + rt}, rt, -M_PI / 2, 0, true);
  g.addLineToPoint({x1, y1 - rb});
  if (rb > 0) g.addArc({x1 - rb, y1 - rb}, rb, 0, M_PI / 2, true);
  g.addLineToPoint({x0 + rb, y1});
  if (rb > 0) g.addArc({x0 + rb, y1 - rb}, rb, M_PI / 2, M_PI, true);
  g.addLineToPoint({x0, y0 + rt});
  if (rt > 0) g.addArc({x0 + rt, y0 + rt}, rt, M_PI, 3 * M_PI / 2, true);
  g.closePath();
  g.setFillColor(fill);
  g.fillPath();
}

void letterBadge(GraphicsContext& g, Size s, const Color& fill, const char* letter, bool round) {
  if (round) {
    g.setFillColor(fill);
    g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
  } else {
    roundedBlock(g, Rect(0, 0, s.width, s.height), 4, true, true, fill);
  }
  platform::TextStyle style;
  style.font = platform::Font::fontWithName("HelveticaNeue-Bold", s.height * 0.7);
  style.color = Color::whiteColor();
  style.alignment = platform::TextAlignment::Center;
  platform::TextLayout::drawInRect(g, letter, style, Rect(0, s.height * 0.1, s.width, s.height * 0.9));
}

void loadDots(GraphicsContext& g, Size s, int lit) {
  for (int i = 0; i < 3; ++i) {
    g.setFillColor(i == lit ? kAccent : hex(0xA9B0B6, 0.6));
    double d = s.height;
    g.fillEllipseInRect(Rect(i * (s.width - d) / 2, 0, d, d));
  }
}

void magnifier(GraphicsContext& g, Size s, double alpha) {
  g.setStrokeColor(Color(1, 1, 1, alpha));
  g.setLineWidth(1.2);
  g.strokeEllipseInRect(Rect(0.8, 0.8, s.width * 0.62, s.height * 0.62));
  g.setLineCap(platform::LineCap::Round);
  g.beginPath();
  g.moveToPoint({s.width * 0.62, s.height * 0.62});
  g.addLineToPoint({s.width - 0.8, s.height - 0.8});
  g.strokePath();
}

void flatButton(GraphicsContext& g, Size s, const Color& fill) {
  g.setFillColor(fill);
  g.addRoundedRect(Rect(0, 0, s.width, s.height), 4);
  g.fillPath();
}

void providerButton(GraphicsContext& g, Size s, const Color& fill) {
  g.setFillColor(fill);
  g.addRoundedRect(Rect(0, 0, s.width, s.height), 3);
  g.fillPath();
}

void floatingButton(GraphicsContext& g, Size s, const Color& fill) {
  g.saveGState();
  g.setShadow({0, 1}, 2, hex(0x000000, 0.25));
  g.setFillColor(fill);
  g.addRoundedRect(Rect(2, 1, s.width - 4, s.height - 4), 5);
  g.fillPath();
  g.restoreGState();
}

// A disc with a white ring and a white cross: the delete button of an icon being edited.
void closeDisc(GraphicsContext& g, Size s, const Color& fill) {
  g.setFillColor(Color::whiteColor());
  g.fillEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
  g.setFillColor(fill);
  g.fillEllipseInRect(Rect(3, 3, s.width - 6, s.height - 6));
  g.setStrokeColor(Color::whiteColor());
  g.setLineWidth(2.5);
  g.setLineCap(platform::LineCap::Round);
  g.beginPath();
  g.moveToPoint({s.width * 0.35, s.height * 0.35});
  g.addLineToPoint({s.width * 0.65, s.height * 0.65});
  g.moveToPoint({s.width * 0.65, s.height * 0.35});
  g.addLineToPoint({s.width * 0.35, s.height * 0.65});
  g.strokePath();
}

// A white line icon of the context-menu drawer, its path laid by the caller.
void drawerGlyph(GraphicsContext& g, const std::function<void()>& path) {
  g.setStrokeColor(Color::whiteColor());
  g.setLineWidth(2);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
  g.beginPath();
  path();
  g.strokePath();
}

// A round head-and-shoulders silhouette on a tinted disc.
void avatar(GraphicsContext& g, Size s, const Color& tint) {
  g.setFillColor(tint);
  g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
  g.setFillColor(Color(1, 1, 1, 0.85));
  g.fillEllipseInRect(Rect(s.width * 0.32, s.height * 0.18, s.width * 0.36, s.height * 0.36));
  g.beginPath();
  g.moveToPoint({s.width * 0.16, s.height * 0.86});
  g.addQuadCurveToPoint({s.width * 0.5, s.height * 0.36}, {s.width * 0.84, s.height * 0.86});
  g.closePath();
  g.fillPath();
}

// A small landscape (sun and two hills, centred) on a vertical gradient.
void landscapePlaceholder(GraphicsContext& g, Size s, const Color& top, const Color& bottom, const Color& figure) {
  g.drawLinearGradient({top, bottom}, {0, 1}, {0, 0}, {0, s.height});
  double d = std::min(s.width, s.height) * 0.5;
  Point o{(s.width - d) / 2, (s.height - d) / 2};
  g.setFillColor(figure);
  g.fillEllipseInRect(Rect(o.x + d * 0.6, o.y + d * 0.05, d * 0.25, d * 0.25));
  g.beginPath();
  g.moveToPoint({o.x, o.y + d});
  g.addLineToPoint({o.x + d * 0.35, o.y + d * 0.4});
  g.addLineToPoint({o.x + d * 0.6, o.y + d * 0.75});
  g.addLineToPoint({o.x + d * 0.75, o.y + d * 0.55});
  g.addLineToPoint({o.x + d, o.y + d});
  g.closePath();
  g.fillPath();
}

void placeholder(GraphicsContext& g, Size s) { landscapePlaceholder(g, s, hex(0xE6EAED), hex(0xD5DADE), hex(0xA9B0B6)); }

// A cover stands behind a white name and white marks: the slate of the bars and the avatars' muted blue,
// dark enough for white text, with the landscape a shade lighter.
void coverPlaceholder(GraphicsContext& g, Size s) { landscapePlaceholder(g, s, hex(0x5B6E80), hex(0x3A444B), hex(0x71859A)); }

std::vector<Art> artwork() {
  return {
      {"navbar_background", {24, 44}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0x3A444B), kSlate}, {0, 1}, {0, 0}, {0, s.height});
         g.setFillColor(hex(0x1F252A));
         g.fillRect(Rect(0, s.height - 1, s.width, 1));
       }},
      {"bar", {24, 30}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0xF7F8F9), hex(0xE6EAED)}, {0, 1}, {0, 0}, {0, s.height});
         g.setFillColor(hex(0xD5DADE));
         g.fillRect(Rect(0, s.height - 1, s.width, 1));
       }},
      {"blurred-cover", {320, 200}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0x24545A), hex(0x323B41)}, {0, 1}, {0, 0}, {s.width, s.height});
         g.drawRadialGradient({hex(0x3FA3A9, 0.55), hex(0x3FA3A9, 0)}, {0, 1}, {80, 60}, 0, {80, 60}, 140);
         g.drawRadialGradient({hex(0xE2A23D, 0.25), hex(0xE2A23D, 0)}, {0, 1}, {260, 150}, 0, {260, 150}, 120);
       }},
      {"navbar_back", {12, 21}, [](GraphicsContext& g, Size s) { chevron(g, s, Color::whiteColor(), true, 2.5); }},
      {"left_pane_navbar_back", {12, 21},
       [](GraphicsContext& g, Size s) { chevron(g, s, hex(0xF2F4F5), true, 2.5); }},
      {"contextual-menu-icon", {22, 22}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color::whiteColor());
         for (int i = 0; i < 3; ++i) g.addRoundedRect(Rect(2, 5 + i * 5.5, s.width - 4, 2), 1);
         g.fillPath();
       }},
      {"ctx-badge", {20, 20}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xE2483D));
         g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
       }},
      {"ctx-badge-ipad", {24, 24}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xE2483D));
         g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
       }},
      {"segmented-button-bgd", {64, 24}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xD5DADE));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 6);
         g.fillPath();
         g.setFillColor(Color::whiteColor());
         g.addRoundedRect(Rect(1, 1, s.width - 2, s.height - 2), 5);
         g.fillPath();
       }},
      {"button_group_bgd_dark", {20, 20}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x000000, 0.35));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 6);
         g.fillPath();
       }},
      {"object_link_highlight_solo", {82, 32},
       [](GraphicsContext& g, Size s) { roundedBlock(g, Rect(2, 0, s.width - 2, s.height), 6, true, true, kAccent); }},
      {"object_link_highlight_top_cap", {82, 8},
       [](GraphicsContext& g, Size s) { roundedBlock(g, Rect(2, 0, s.width - 2, s.height), 6, true, false, kAccent); }},
      {"object_link_highlight_bottom_cap", {82, 16},
       [](GraphicsContext& g, Size s) { roundedBlock(g, Rect(2, 0, s.width - 2, s.height), 6, false, true, kAccent); }},
      {"object_link_highlight_mid_cap", {6, 6}, [](GraphicsContext& g, Size s) {
         g.setFillColor(kAccent);
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      {"object_link_border", {4, 1}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xE1E5E8));
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      {"object_link_image_cover", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(hex(0x000000, 0.12));
         g.setLineWidth(1);
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 4);
         g.strokePath();
       }},
      {"dark_border", {4, 1}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color::whiteColor());
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      {"table-row-arrow", {8, 13}, [](GraphicsContext& g, Size s) { chevron(g, s, hex(0xA9B0B6), false, 2); }},
      // The arrow of the dark row block: light, to stand out on the dark background it is made for.
      {"table-row-arrow-black", {8, 13}, [](GraphicsContext& g, Size s) { chevron(g, s, hex(0xFFFFFF, 0.75), false, 2); }},
      {"radio_button_bgd", {22, 22}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(hex(0xA9B0B6));
         g.setLineWidth(1.5);
         g.strokeEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
       }},
      {"radio_button_checked", {22, 22}, [](GraphicsContext& g, Size s) {
         g.setFillColor(kAccent);
         g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2);
         g.setLineCap(platform::LineCap::Round);
         g.beginPath();
         g.moveToPoint({6, 11.5});
         g.addLineToPoint({9.5, 15});
         g.addLineToPoint({16, 7.5});
         g.strokePath();
       }},
      {"paging_search_indicator", {9, 9}, [](GraphicsContext& g, Size s) { magnifier(g, s, 0.5); }},
      {"paging_search_indicator_selected", {9, 9}, [](GraphicsContext& g, Size s) { magnifier(g, s, 1.0); }},
      {"kt_load_dot_1", {30, 8}, [](GraphicsContext& g, Size s) { loadDots(g, s, 0); }},
      {"kt_load_dot_2", {30, 8}, [](GraphicsContext& g, Size s) { loadDots(g, s, 1); }},
      {"kt_load_dot_3", {30, 8}, [](GraphicsContext& g, Size s) { loadDots(g, s, 2); }},
      {"switch_background", {52, 30}, [](GraphicsContext& g, Size s) {
         // The grab rests at the left when on, leaving the accent pill at the right in view; when off it
         // rests at the right and covers the pill whole, so only grey shows.
         g.setFillColor(hex(0xD5DADE));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), s.height / 2);
         g.fillPath();
         g.setFillColor(kAccent);
         g.addRoundedRect(Rect(s.width / 2 + 1.5, 2.5, s.width / 2 - 4, s.height - 5), (s.height - 5) / 2);
         g.fillPath();
       }},
      {"switch_grab", {26, 30}, [](GraphicsContext& g, Size s) {
         g.setShadow({0, 1}, 1.5, hex(0x000000, 0.3));
         g.setFillColor(Color::whiteColor());
         g.addRoundedRect(Rect(0.5, 1, s.width - 1, s.height - 2.5), (s.height - 2.5) / 2);
         g.fillPath();
       }},
      // Tutorial and account screens.
      {"dialog_bgd_light", {64, 24}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xFFFFFF, 0.96));
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 6);
         g.fillPath();
         g.setStrokeColor(hex(0xD5DADE));
         g.setLineWidth(1);
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 6);
         g.strokePath();
       }},
      {"blue-button-flat", {30, 30}, [](GraphicsContext& g, Size s) { flatButton(g, s, hex(0x2A7FD4)); }},
      {"red-button-flat", {30, 30}, [](GraphicsContext& g, Size s) { flatButton(g, s, hex(0xC8372D)); }},
      // The sign-in providers' buttons: small caps, so a smaller corner.
      {"fb-button-flat", {10, 10}, [](GraphicsContext& g, Size s) { providerButton(g, s, hex(0x3B5998)); }},
      {"tw-button-flat", {10, 10}, [](GraphicsContext& g, Size s) { providerButton(g, s, hex(0x1DA1F2)); }},
      {"li-button-flat", {10, 10}, [](GraphicsContext& g, Size s) { providerButton(g, s, hex(0x0A66C2)); }},
      {"google-button-flat", {10, 10}, [](GraphicsContext& g, Size s) { providerButton(g, s, hex(0xDB4437)); }},
      // A white field group with a light rim.
      {"input-bgd", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xFFFFFF));
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 5);
         g.fillPath();
         g.setStrokeColor(hex(0xCCD2D7));
         g.setLineWidth(1);
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 5);
         g.strokePath();
       }},
      {"ic-input-validation-success", {18, 18}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x3CA55C));
         g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2);
         g.setLineCap(platform::LineCap::Round);
         g.beginPath();
         g.moveToPoint({5, 9.5});
         g.addLineToPoint({8, 12.5});
         g.addLineToPoint({13, 6});
         g.strokePath();
       }},
      {"ic-input-validation-error", {18, 18}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xC8372D));
         g.fillEllipseInRect(Rect(0, 0, s.width, s.height));
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2);
         g.setLineCap(platform::LineCap::Round);
         g.beginPath();
         g.moveToPoint({6, 6});
         g.addLineToPoint({12, 12});
         g.moveToPoint({12, 6});
         g.addLineToPoint({6, 12});
         g.strokePath();
       }},
      {"floating_button_bgd_up_stretchable", {30, 30},
       [](GraphicsContext& g, Size s) { floatingButton(g, s, hex(0xFFFFFF, 0.92)); }},
      {"floating_button_bgd_down_stretchable", {30, 30},
       [](GraphicsContext& g, Size s) { floatingButton(g, s, hex(0xD5DADE, 0.95)); }},
      {"gesture-tutorial-header-bgd", {4, 76}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0x1E8C93), hex(0x166A70)}, {0, 1}, {0, 0}, {0, s.height});
       }},
      {"gesture-tutorial-success-header-bgd", {4, 76}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0x323B41), hex(0x1F252A)}, {0, 1}, {0, 0}, {0, s.height});
       }},
      {"tutorial-finger-indicator", {44, 44}, [](GraphicsContext& g, Size s) {
         // A grey fingertip in a white ring with a dark rim: seen on a white list as on a photo.
         g.setFillColor(hex(0x323B41, 0.35));
         g.fillEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
         g.setStrokeColor(Color(1, 1, 1, 0.9));
         g.setLineWidth(2);
         g.strokeEllipseInRect(Rect(2, 2, s.width - 4, s.height - 4));
         g.setStrokeColor(hex(0x323B41, 0.4));
         g.setLineWidth(1);
         g.strokeEllipseInRect(Rect(0.5, 0.5, s.width - 1, s.height - 1));
       }},
      {"tutorial-tooltip-close", {16, 16}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2);
         g.setLineCap(platform::LineCap::Round);
         g.beginPath();
         g.moveToPoint({2, 2});
         g.addLineToPoint({s.width - 2, s.height - 2});
         g.moveToPoint({s.width - 2, 2});
         g.addLineToPoint({2, s.height - 2});
         g.strokePath();
       }},
      // The row button of a guide that can be downloaded: an arrow down onto a tray.
      {"fb-down", {22, 22}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(kAccent);
         g.setLineWidth(2);
         g.setLineCap(platform::LineCap::Round);
         g.setLineJoin(platform::LineJoin::Round);
         g.beginPath();
         g.moveToPoint({s.width / 2, 3});
         g.addLineToPoint({s.width / 2, s.height - 8});
         g.moveToPoint({s.width / 2 - 5, s.height - 13});
         g.addLineToPoint({s.width / 2, s.height - 8});
         g.addLineToPoint({s.width / 2 + 5, s.height - 13});
         g.moveToPoint({3, s.height - 3});
         g.addLineToPoint({s.width - 3, s.height - 3});
         g.strokePath();
       }},
      // The unread badge of a home icon, stretched sideways between its round caps.
      {"menu-item-badge", {23, 24}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color::whiteColor());
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 12);
         g.fillPath();
         g.setFillColor(Color(0.86, 0.1, 0.1, 1));
         g.addRoundedRect(Rect(1.5, 1.5, s.width - 3, s.height - 3), 10.5);
         g.fillPath();
       }},
      // The delete button of a home or guide icon in edit mode, and its pressed look.
      {"close-dialog", {30, 30}, [](GraphicsContext& g, Size s) { closeDisc(g, s, kSlate); }},
      {"ic_overlay_close", {30, 30}, [](GraphicsContext& g, Size s) { closeDisc(g, s, hex(0x151A1D)); }},
      // Stand-ins while a picture loads or when none can be read.
      {"photo-placeholder", {60, 60}, [](GraphicsContext& g, Size s) { placeholder(g, s); }},
      {"cover-placeholder", {320, 120}, [](GraphicsContext& g, Size s) { coverPlaceholder(g, s); }},
      {"convention_image_blank", {77, 63}, [](GraphicsContext& g, Size s) { placeholder(g, s); }},
      // The web, passcode and about screens: two faint woven backgrounds, the context rows' pin, the
      // passcode field's plate and the wordmark in the about screen's title.
      {"textured_gray_bgd", {8, 8}, [](GraphicsContext& g, Size s) { weave(g, s, hex(0xE6E9EC), hex(0xDCE0E4)); }},
      {"textured_dark_gray_bgd", {8, 8}, [](GraphicsContext& g, Size s) { weave(g, s, hex(0x3A4248), hex(0x343B41)); }},
      {"location", {24, 24}, [](GraphicsContext& g, Size s) { art::mapPin(g, s, kAccent); }},
      {"blocked-content-bgd", {62, 44}, [](GraphicsContext& g, Size s) {
         roundedBlock(g, Rect(0, 0, s.width, s.height), 8, true, true, hex(0xC9CFD4));
         roundedBlock(g, Rect(1, 1, s.width - 2, s.height - 2), 7, true, true, Color::whiteColor());
       }},
      {"icon_twitter", {24, 24}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0x1DA1F2), "t", true); }},
      {"share_fb_icon", {24, 24}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0x3B5998), "f", false); }},
      {"logo", {120, 30}, [](GraphicsContext& g, Size s) {
         art::brandMark(g, Rect(1, 2, 26, 26), kAccent);
         platform::TextStyle style;
         style.font = platform::Font::fontWithName("HelveticaNeue-Bold", 17);
         style.color = Color::whiteColor();
         platform::TextLayout::drawInRect(g, "Kestroval", style, Rect(31, 4, s.width - 31, s.height - 4));
       }},
      // The share sheet's channel marks: plain letters and shapes of our own on a coloured plate.
      {"share_twitter_icon", {24, 24}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0x1DA1F2), "t", false); }},
      {"ic-button-google", {24, 24}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0xD34836), "g+", false); }},
      {"share_sms_icon", {24, 24}, [](GraphicsContext& g, Size s) {
         roundedBlock(g, Rect(0, 0, s.width, s.height), 4, true, true, hex(0x4CAF50));
         g.setFillColor(Color::whiteColor());
         g.addRoundedRect(Rect(4, 5, s.width - 8, s.height - 12), 4);
         g.fillPath();
         g.beginPath();
         g.moveToPoint({8, s.height - 8});
         g.addLineToPoint({7, s.height - 3});
         g.addLineToPoint({13, s.height - 8});
         g.closePath();
         g.fillPath();
       }},
      {"share_email_icon", {24, 24}, [](GraphicsContext& g, Size s) {
         roundedBlock(g, Rect(0, 0, s.width, s.height), 4, true, true, hex(0x6F7C87));
         const Rect letter(4, 7, s.width - 8, s.height - 14);
         g.setFillColor(Color::whiteColor());
         g.fillRect(letter);
         g.setStrokeColor(hex(0x6F7C87));
         g.setLineWidth(1.5);
         g.beginPath();
         g.moveToPoint({letter.minX(), letter.minY()});
         g.addLineToPoint({s.width / 2, letter.minY() + letter.size.height * 0.6});
         g.addLineToPoint({letter.maxX(), letter.minY()});
         g.strokePath();
       }},
      // The tablet guide grid's dark buttons, and the download bar of a guide row or tile on its track.
      {"dark_button_bgd", {30, 30}, [](GraphicsContext& g, Size s) { flatButton(g, s, hex(0x323B41)); }},
      {"dark_button_bgd_highlight", {30, 30}, [](GraphicsContext& g, Size s) { flatButton(g, s, hex(0x151A1D)); }},
      // A mid grey that reads on the light grid and on a dark guide cover alike.
      {"progress-track-ipad", {64, 10}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x8A949B, 0.6));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), s.height / 2);
         g.fillPath();
       }},
      {"progress-bar-ipad", {12, 10}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x4CD964));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), s.height / 2);
         g.fillPath();
       }},
      // The tablet: the search button of the split view's right bar, the wordmark on a light header and
      // the rounded top-left corner of the right pane.
      {"ic-nav-search", {22, 22}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2);
         g.strokeEllipseInRect(Rect(2, 2, s.width * 0.6, s.width * 0.6));
         g.setLineCap(platform::LineCap::Round);
         g.beginPath();
         g.moveToPoint({s.width * 0.62, s.height * 0.62});
         g.addLineToPoint({s.width - 2, s.height - 2});
         g.strokePath();
       }},
      {"logo-dark", {120, 30}, [](GraphicsContext& g, Size s) {
         art::brandMark(g, Rect(1, 2, 26, 26), kAccent);
         platform::TextStyle style;
         style.font = platform::Font::fontWithName("HelveticaNeue-Bold", 17);
         style.color = hex(0xE6E9EC);
         platform::TextLayout::drawInRect(g, "Kestroval", style, Rect(31, 4, s.width - 31, s.height - 4));
       }},
      {"split-view-corner", {6, 6}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color::blackColor());
         g.beginPath();
         g.moveToPoint({0, 0});
         g.addLineToPoint({s.width, 0});
         g.addArc({s.width, s.height}, s.width, -M_PI / 2, M_PI, false);
         g.closePath();
         g.fillPath();
       }},
      // The context-menu drawer: white line icons of its rows, the switch row's plate and the count badge.
      {"home", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.moveToPoint({4, 15});
           g.addLineToPoint({15, 5});
           g.addLineToPoint({26, 15});
           g.moveToPoint({8, 12});
           g.addLineToPoint({8, 25});
           g.addLineToPoint({22, 25});
           g.addLineToPoint({22, 12});
         });
       }},
      {"guide", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addRoundedRect(Rect(7, 4, 16, 22), 2);
           g.moveToPoint({11, 10});
           g.addLineToPoint({19, 10});
           g.moveToPoint({11, 15});
           g.addLineToPoint({19, 15});
         });
       }},
      {"refresh", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addArc({15, 15}, 9, 5.6, 0.3, false);
           g.moveToPoint({24, 6});
           g.addLineToPoint({24, 12});
           g.addLineToPoint({18, 12});
         });
       }},
      {"share", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.moveToPoint({11, 12});
           g.addLineToPoint({7, 12});
           g.addLineToPoint({7, 26});
           g.addLineToPoint({23, 26});
           g.addLineToPoint({23, 12});
           g.addLineToPoint({19, 12});
           g.moveToPoint({15, 19});
           g.addLineToPoint({15, 4});
           g.moveToPoint({10, 9});
           g.addLineToPoint({15, 4});
           g.addLineToPoint({20, 9});
         });
       }},
      {"card", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addRoundedRect(Rect(3, 7, 24, 16), 2);
           g.addEllipseInRect(Rect(7, 11, 6, 6));
           g.moveToPoint({16, 12});
           g.addLineToPoint({23, 12});
           g.moveToPoint({16, 17});
           g.addLineToPoint({22, 17});
         });
       }},
      {"users", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addEllipseInRect(Rect(6, 5, 9, 9));
           g.moveToPoint({3, 25});
           g.addQuadCurveToPoint({10.5, 12}, {18, 25});
           g.addEllipseInRect(Rect(17, 8, 7, 7));
           g.moveToPoint({19, 19});
           g.addLineToPoint({26, 22});
         });
       }},
      {"push-msg", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addRoundedRect(Rect(4, 6, 22, 15), 3);
           g.moveToPoint({10, 21});
           g.addLineToPoint({9, 26});
           g.addLineToPoint({15, 21});
         });
       }},
      {"icon-setup-sync-schedule", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addRoundedRect(Rect(5, 7, 20, 18), 2);
           g.moveToPoint({5, 12});
           g.addLineToPoint({25, 12});
           g.moveToPoint({15, 15});
           g.addLineToPoint({15, 22});
           g.moveToPoint({11.5, 18.5});
           g.addLineToPoint({18.5, 18.5});
         });
       }},
      {"icon-sync-schedule", {30, 30}, [](GraphicsContext& g, Size) {
         drawerGlyph(g, [&] {
           g.addRoundedRect(Rect(5, 7, 20, 18), 2);
           g.moveToPoint({5, 12});
           g.addLineToPoint({25, 12});
           g.addArc({15, 18.5}, 4, 5.5, 0.5, false);
         });
       }},
      // The stand-in profile picture of a user without one, in two tints.
      {"avatar-male-200", {100, 100}, [](GraphicsContext& g, Size s) { avatar(g, s, hex(0x5B7A99)); }},
      {"avatar-female-200", {100, 100}, [](GraphicsContext& g, Size s) { avatar(g, s, hex(0x99607A)); }},
      {"options_bgd", {24, 24}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color(1, 1, 1, 0.12));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 6);
         g.fillPath();
       }},
      {"ctx-menu-badge", {24, 24}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color(0.86, 0.1, 0.1, 1));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 11);
         g.fillPath();
       }},
      // Contact cards: the providers' marks on a card, the glow of a chosen card and the tutorial's card.
      {"card-mark-facebook", {18, 18}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0x3B5998), "f", false); }},
      {"card-mark-twitter", {18, 18}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0x1DA1F2), "t", false); }},
      {"card-mark-linkedin", {18, 18}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0x0A66C2), "in", false); }},
      {"card-mark-google", {18, 18}, [](GraphicsContext& g, Size s) { letterBadge(g, s, hex(0xDB4437), "g", false); }},
      {"card-glow", {120, 120}, [](GraphicsContext& g, Size s) {
         for (int ring = 0; ring < 8; ++ring) {
           g.setStrokeColor(hex(0x5FD3FF, 0.10 + ring * 0.07));
           g.setLineWidth(1.5);
           g.addRoundedRect(Rect(ring, ring, s.width - 2 * ring, s.height - 2 * ring), 10 - ring * 0.5);
           g.strokePath();
         }
       }},
      {"card-tutorial-card", {240, 150}, [](GraphicsContext& g, Size s) {
         g.setShadow({0, 3}, 6, hex(0x000000, 0.4));
         g.setFillColor(Color::whiteColor());
         g.addRoundedRect(Rect(8, 6, s.width - 16, s.height - 16), 6);
         g.fillPath();
         g.setShadow({0, 0}, 0, hex(0x000000, 0));
         roundedBlock(g, Rect(8, 6, s.width - 16, 44), 6, true, false, kAccent);
         g.saveGState();
         g.translateCTM(18, 34);
         avatar(g, Size(44, 44), hex(0x5B7A99));
         g.restoreGState();
         g.beginPath();
         g.setFillColor(hex(0x323B41));
         g.addRoundedRect(Rect(70, 60, 120, 10), 3);
         g.fillPath();
         g.beginPath();
         g.setFillColor(hex(0xA9B0B6));
         for (double y : {78.0, 94.0, 110.0}) {
           g.addRoundedRect(Rect(70, y, y == 78.0 ? 90 : 140, 7), 3);
           g.fillPath();
         }
       }},
      // The buttons of a person's row: accept, deny (and dismiss), request.
      {"connection-accept", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x2E9E5B));
         g.fillEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2.5);
         g.moveToPoint({9, 15.5});
         g.addLineToPoint({13.5, 20});
         g.addLineToPoint({21.5, 10.5});
         g.strokePath();
       }},
      {"connection-deny", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(hex(0xA9B0B6));
         g.setLineWidth(1.5);
         g.addEllipseInRect(Rect(1.5, 1.5, s.width - 3, s.height - 3));
         g.strokePath();
         g.setLineWidth(2.2);
         g.moveToPoint({10.5, 10.5});
         g.addLineToPoint({19.5, 19.5});
         g.moveToPoint({19.5, 10.5});
         g.addLineToPoint({10.5, 19.5});
         g.strokePath();
       }},
      {"connection-request", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setFillColor(kAccent);
         g.fillEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2.5);
         g.moveToPoint({15, 8.5});
         g.addLineToPoint({15, 21.5});
         g.moveToPoint({8.5, 15});
         g.addLineToPoint({21.5, 15});
         g.strokePath();
       }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("theme-art", argc, argv, artwork()); }
