/*
 * Paints square icons and small scenes from shapes given in fractions of the picture, with y
 * running downwards, so a drawing does not depend on its pixel size. Two tables map a name to its
 * drawing, and the writers look a name up there, throw when it is absent, and otherwise pass a
 * painting function to writeDrawing. A module icon is painted in two steps, the coloured tile and
 * then its glyph; a category scene is painted inside a rounded clip. Within each drawing the order
 * of the calls is the stacking order, from back to front.
 */
#include "demo-guides/DemoModuleIcons.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "demo-guides/DemoCanvas.h"

namespace fs = std::filesystem;

namespace demoguides {

namespace {

using Points = std::vector<std::pair<double, double>>;
// White is the body of each glyph. Details drawn on it in the tile's colour look like holes
// through to the tile.
const unsigned kGlyph = 0xFFFFFF;

// The tile behind a glyph: the module's colour, a shade lighter at the top, with rounded corners.
void moduleTile(const Canvas& c, unsigned colour) {
  platform::Color base = art::rgb(colour);
  // Moves a channel 22 percent of the way to full: 0 becomes 0.22, 0.5 becomes 0.61 and 1 stays 1,
  // so the result cannot leave the range.
  auto lift = [](double channel) { return channel + (1 - channel) * 0.22; };
  platform::Color lighter(lift(base.red()), lift(base.green()), lift(base.blue()));
  // The saved state is restored at the end so that the clip to the rounded corners applies to the
  // gradient alone and not to the glyph painted next.
  c.g.saveGState();
  c.g.beginPath();
  c.g.addRoundedRect(c.box(0.04, 0.04, 0.92, 0.92), c.s.width * 0.2);
  c.g.clip();
  c.g.drawLinearGradient({lighter, base}, {0, 1}, c.at(0, 0), c.at(0, 1));
  c.g.restoreGState();
}

void ring(const Canvas& c, double x, double y, double radius, double width, unsigned colour) {
  c.g.setStrokeColor(art::rgb(colour));
  c.g.setLineWidth(width * c.s.height);
  c.g.strokeEllipseInRect(c.box(x - radius, y - radius, 2 * radius, 2 * radius));
}

void roundedBox(const Canvas& c, double x, double y, double w, double h, double radius, unsigned colour, double alpha = 1) {
  c.g.beginPath();
  c.g.addRoundedRect(c.box(x, y, w, h), radius * c.s.width);
  c.g.setFillColor(art::rgb(colour, alpha));
  c.g.fillPath();
}

// Angles are in radians from the right-hand side, and as y runs downwards, -M_PI / 2 points up.
// Colour, width and the round cap stay set on the context afterwards.
void arc(const Canvas& c, double x, double y, double radius, double from, double to, double width, unsigned colour) {
  c.g.setStrokeColor(art::rgb(colour));
  c.g.setLineWidth(width * c.s.height);
  c.g.setLineCap(platform::LineCap::Round);
  c.g.beginPath();
  c.g.addArc(c.at(x, y), radius * c.s.width, from, to, true);
  c.g.strokePath();
}

// A page of a calendar: white, with its coloured header band and two binding rings.
void calendarPage(const Canvas& c, unsigned band) {
  // The page goes first, since the band lies on it and the rings lie on the band. The rings start
  // at 0.22, above the page's top edge at 0.28, and so stick out.
  roundedBox(c, 0.24, 0.28, 0.52, 0.46, 0.05, kGlyph);
  c.rect(0.24, 0.3, 0.52, 0.1, band);
  c.rect(0.34, 0.22, 0.04, 0.12, kGlyph);
  c.rect(0.62, 0.22, 0.04, 0.12, kGlyph);
}

// A five-pointed star centred on a point.
Points star(double x, double y, double outer, double inner) {
  Points points;
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart, take the outer and inner radius in turn. The first points
    // straight up: for star(0.5, 0.57, 0.14, 0.06) it is (0.5, 0.43).
    double angle = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? inner : outer;
    points.push_back({x + r * std::cos(angle), y + r * std::sin(angle)});
  }
  return points;
}

// A speech bubble with its tail at the bottom left.
void bubble(const Canvas& c) {
  roundedBox(c, 0.2, 0.26, 0.6, 0.38, 0.1, kGlyph);
  // The tail begins at 0.6 and 0.62, inside the box that ends at 0.64, so that no gap shows
  // between them.
  c.polygon({{0.3, 0.6}, {0.28, 0.76}, {0.46, 0.62}}, kGlyph);
}

struct ModuleIcon {
  unsigned colour;
  // Receives the tile's colour as its second argument, for the details that should look cut out of
  // the white shape.
  std::function<void(const Canvas&, unsigned)> glyph;
};

// Built on the first call and kept for the whole run, so references and iterators into it stay
// valid from one call to the next. The keys are the icon file names without ".png" and are matched
// exactly.
const std::map<std::string, ModuleIcon>& moduleIcons() {
  static const std::map<std::string, ModuleIcon> table = {
      {"icon_schedule", {0xD64541, [](const Canvas& c, unsigned) {
         ring(c, 0.5, 0.5, 0.27, 0.07, kGlyph);
         c.stroke({{0.5, 0.32}, {0.5, 0.5}, {0.63, 0.58}}, kGlyph, 0.07);
       }}},
      {"icon_maps", {0x27AE60, [](const Canvas& c, unsigned tile) {
         c.polygon({{0.2, 0.3}, {0.4, 0.24}, {0.6, 0.3}, {0.8, 0.24}, {0.8, 0.72}, {0.6, 0.78}, {0.4, 0.72}, {0.2, 0.78}}, kGlyph);
         // The folds are drawn in the tile's colour at half strength, stopping just short of the
         // paper's edges.
         c.stroke({{0.4, 0.26}, {0.4, 0.7}}, tile, 0.025, 0.5);
         c.stroke({{0.6, 0.32}, {0.6, 0.76}}, tile, 0.025, 0.5);
         // The marker is a disc with a triangle below it; the small white disc has to come last to
         // look like the hole in its head.
         c.disc(0.5, 0.44, 0.09, 0xC0392B);
         c.polygon({{0.43, 0.48}, {0.5, 0.64}, {0.57, 0.48}}, 0xC0392B);
         c.disc(0.5, 0.44, 0.035, kGlyph);
       }}},
      {"icon_speakers", {0x8E44AD, [](const Canvas& c, unsigned) {
         roundedBox(c, 0.41, 0.2, 0.18, 0.34, 0.09, kGlyph);
         // The two ends lie level with the centre, at x 0.67 and 0.33, on either side of the
         // capsule.
         arc(c, 0.5, 0.44, 0.17, 0, M_PI, 0.06, kGlyph);
         c.stroke({{0.5, 0.62}, {0.5, 0.74}}, kGlyph, 0.06);
         c.stroke({{0.38, 0.76}, {0.62, 0.76}}, kGlyph, 0.06);
       }}},
      {"icon_exhibitors", {0xE67E22, [](const Canvas& c, unsigned tile) {
         roundedBox(c, 0.26, 0.44, 0.48, 0.32, 0.02, kGlyph);
         c.rect(0.44, 0.56, 0.12, 0.2, tile);
         c.rect(0.2, 0.26, 0.6, 0.12, kGlyph);
         for (int i = 0; i < 5; ++i) {
           // The awning is five strips of 0.12 over the white bar, with only the odd ones painted
           // red. A disc of half a strip's width hangs from each one's lower edge: strip 1 runs
           // from 0.32 to 0.44, with its disc at 0.38.
           if (i % 2) c.rect(0.2 + i * 0.12, 0.26, 0.12, 0.12, 0xC0392B);
           c.disc(0.26 + i * 0.12, 0.38, 0.06, i % 2 ? 0xC0392B : kGlyph);
         }
       }}},
      {"icon_notes", {0xD4AC0D, [](const Canvas& c, unsigned tile) {
         roundedBox(c, 0.27, 0.2, 0.46, 0.6, 0.04, kGlyph);
         for (double y : {0.38, 0.48, 0.58, 0.68}) c.stroke({{0.35, y}, {0.65, y}}, tile, 0.03);
         for (double x : {0.36, 0.5, 0.64}) c.disc(x, 0.22, 0.04, 0x7D6608);
       }}},
      {"icon_attendees", {0x2E86C1, [](const Canvas& c, unsigned) {
         // The person behind is drawn first and fainter, so that the one in front covers the
         // overlap.
         c.disc(0.64, 0.36, 0.09, kGlyph, 0.7);
         c.polygon({{0.5, 0.74}, {0.52, 0.56}, {0.64, 0.48}, {0.76, 0.56}, {0.8, 0.74}}, kGlyph, 0.7);
         c.disc(0.42, 0.38, 0.11, kGlyph);
         c.polygon({{0.2, 0.78}, {0.24, 0.6}, {0.42, 0.51}, {0.6, 0.6}, {0.64, 0.78}}, kGlyph);
       }}},
      {"icon_photos", {0xE84393, [](const Canvas& c, unsigned tile) {
         roundedBox(c, 0.38, 0.26, 0.24, 0.12, 0.03, kGlyph);
         roundedBox(c, 0.2, 0.34, 0.6, 0.4, 0.07, kGlyph);
         c.disc(0.5, 0.54, 0.14, tile);
         c.disc(0.5, 0.54, 0.08, kGlyph);
         c.disc(0.7, 0.42, 0.025, tile);
       }}},
      {"icon_folder", {0x5D6D7E, [](const Canvas& c, unsigned) {
         // The back of the folder with its tab is fainter and reaches down to 0.5, behind the
         // front that starts at 0.4, which leaves no seam.
         c.polygon({{0.2, 0.28}, {0.42, 0.28}, {0.48, 0.34}, {0.8, 0.34}, {0.8, 0.5}, {0.2, 0.5}}, kGlyph, 0.75);
         roundedBox(c, 0.2, 0.4, 0.6, 0.36, 0.04, kGlyph);
       }}},
      {"icon_info", {0x17A589, [](const Canvas& c, unsigned tile) {
         c.disc(0.5, 0.5, 0.3, kGlyph);
         c.disc(0.5, 0.35, 0.045, tile);
         roundedBox(c, 0.46, 0.44, 0.08, 0.26, 0.02, tile);
       }}},
      {"icon_rss", {0xF39C12, [](const Canvas& c, unsigned) {
         c.disc(0.3, 0.7, 0.07, kGlyph);
         // Both arcs share the dot's centre and run between straight up and straight right, so the
         // waves spread to the upper right.
         arc(c, 0.3, 0.7, 0.22, -M_PI / 2, 0, 0.08, kGlyph);
         arc(c, 0.3, 0.7, 0.38, -M_PI / 2, 0, 0.08, kGlyph);
       }}},
      {"icon_share", {0x3498DB, [](const Canvas& c, unsigned) {
         c.stroke({{0.38, 0.42}, {0.28, 0.42}, {0.28, 0.78}, {0.72, 0.78}, {0.72, 0.42}, {0.62, 0.42}}, kGlyph, 0.06);
         c.stroke({{0.5, 0.6}, {0.5, 0.2}}, kGlyph, 0.06);
         c.stroke({{0.39, 0.31}, {0.5, 0.2}, {0.61, 0.31}}, kGlyph, 0.06);
       }}},
      {"icon_todo", {0x16A085, [](const Canvas& c, unsigned) {
         for (int row = 0; row < 3; ++row) {
           double y = 0.28 + row * 0.2;
           // The first corner is repeated at the end, because the stroke would otherwise leave the
           // box open on its left side.
           c.stroke({{0.24, y}, {0.36, y}, {0.36, y + 0.12}, {0.24, y + 0.12}, {0.24, y}}, kGlyph, 0.035);
           // The last row gets no tick and so reads as still to do.
           if (row < 2) c.stroke({{0.26, y + 0.05}, {0.3, y + 0.1}, {0.4, y - 0.03}}, kGlyph, 0.045);
           c.stroke({{0.46, y + 0.06}, {0.76, y + 0.06}}, kGlyph, 0.05);
         }
       }}},
      {"icon_calendar", {0x5B5EA6, [](const Canvas& c, unsigned tile) {
         calendarPage(c, 0xD64541);
         // Nine days in three rows, with only the middle one at full strength: i = 4 is column 1
         // and row 1, at (0.44, 0.54).
         for (int i = 0; i < 9; ++i) c.rect(0.31 + (i % 3) * 0.13, 0.45 + (i / 3) * 0.09, 0.09, 0.06, tile, i == 4 ? 1 : 0.45);
       }}},
      {"icon_myschedule", {0xCA6F1E, [](const Canvas& c, unsigned tile) {
         calendarPage(c, tile);
         c.polygon(star(0.5, 0.57, 0.14, 0.06), 0xF1C40F);
       }}},
      {"icon_messages", {0x2471A3, [](const Canvas& c, unsigned tile) {
         bubble(c);
         for (double x : {0.37, 0.5, 0.63}) c.disc(x, 0.45, 0.045, tile);
       }}},
      {"icon_pictures", {0xAF7AC5, [](const Canvas& c, unsigned tile) {
         roundedBox(c, 0.2, 0.26, 0.6, 0.48, 0.05, kGlyph);
         c.rect(0.25, 0.31, 0.5, 0.38, tile, 0.35);
         c.polygon({{0.25, 0.69}, {0.42, 0.46}, {0.54, 0.6}, {0.62, 0.52}, {0.75, 0.69}}, tile);
         c.disc(0.64, 0.4, 0.05, 0xF7DC6F);
       }}},
      {"icon_alerts", {0xE74C3C, [](const Canvas& c, unsigned) {
         c.g.beginPath();
         c.g.moveToPoint(c.at(0.26, 0.68));
         // Two curves that mirror each other about x 0.5 meet at the top of the bell; closing the
         // path draws its flat lower edge at 0.68.
         c.g.addCurveToPoint(c.at(0.34, 0.6), c.at(0.3, 0.24), c.at(0.5, 0.24));
         c.g.addCurveToPoint(c.at(0.7, 0.24), c.at(0.66, 0.6), c.at(0.74, 0.68));
         c.g.closePath();
         c.g.setFillColor(art::rgb(kGlyph));
         c.g.fillPath();
         c.disc(0.5, 0.22, 0.04, kGlyph);
         c.disc(0.5, 0.74, 0.07, kGlyph);
       }}},
      {"icon_outdoors", {0x229954, [](const Canvas& c, unsigned) {
         c.disc(0.7, 0.3, 0.08, 0xF7DC6F);
         c.polygon({{0.42, 0.2}, {0.24, 0.46}, {0.34, 0.46}, {0.2, 0.66}, {0.64, 0.66}, {0.5, 0.46}, {0.6, 0.46}}, kGlyph);
         c.rect(0.38, 0.66, 0.08, 0.12, kGlyph);
         c.stroke({{0.2, 0.79}, {0.8, 0.79}}, kGlyph, 0.04);
       }}},
      {"icon_twitter", {0x48A9E6, [](const Canvas& c, unsigned tile) {
         bubble(c);
         for (double x : {0.45, 0.57}) c.stroke({{x + 0.02, 0.33}, {x - 0.02, 0.57}}, tile, 0.04);
         for (double y : {0.41, 0.5}) c.stroke({{0.36, y}, {0.66, y}}, tile, 0.04);
       }}},
  };
  return table;
}

// ---- the catalog's categories

// A lit stage: a screen with a chart, a speaker at a lectern, rows of the audience in the dark.
void conferences(const Canvas& c) {
  // Painted from the back wall forward. The lectern comes after the speaker and hides the lower
  // body, and the audience comes last.
  c.gradient(0, 1, 0x1F3A5F, 0x0F1D30);
  c.polygon({{0.18, 0}, {0.36, 0}, {0.62, 0.72}, {0.3, 0.72}}, 0xFFF5D6, 0.18);
  roundedBox(c, 0.5, 0.12, 0.42, 0.3, 0.02, 0xEAF2F8);
  const double bars[] = {0.1, 0.16, 0.12, 0.2};
  // The bars stand on a common base line at 0.38, so each top is 0.38 less its height: the last,
  // at 0.2, starts at 0.18, still below the screen's top edge at 0.12.
  for (int i = 0; i < 4; ++i) c.rect(0.56 + i * 0.085, 0.38 - bars[i], 0.06, bars[i], i == 3 ? 0xE67E22 : 0x2E86C1);
  c.rect(0, 0.62, 1, 0.1, 0x5D4037);
  c.disc(0.4, 0.36, 0.06, 0xF0C8A0);
  c.polygon({{0.32, 0.62}, {0.34, 0.45}, {0.46, 0.45}, {0.48, 0.62}}, 0x34495E);
  c.polygon({{0.28, 0.5}, {0.52, 0.5}, {0.48, 0.64}, {0.32, 0.64}}, 0x8D6E63);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 6; ++i) {
      // The second row is moved sideways by about half a seat. Its last head lies at x 1.01 and
      // its shoulders reach below the picture; the clip in roundedPicture trims both.
      double x = 0.08 + i * 0.17 + row * 0.08, y = 0.84 + row * 0.12;
      c.disc(x, y - 0.06, 0.055, 0x0A1320);
      c.polygon({{x - 0.08, y + 0.08}, {x - 0.06, y}, {x + 0.06, y}, {x + 0.08, y + 0.08}}, 0x0A1320);
    }
  }
}

// A hall of stands under striped awnings, a banner hung above the aisle.
void tradeShows(const Canvas& c) {
  c.gradient(0, 0.62, 0xFDEBD0, 0xF8C471);
  c.rect(0, 0.62, 1, 0.38, 0xD5D8DC);
  c.polygon({{0.38, 1}, {0.46, 0.62}, {0.54, 0.62}, {0.62, 1}}, 0xEAEDED);
  c.rect(0.22, 0.06, 0.56, 0.14, 0x8E44AD);
  c.rect(0.26, 0.11, 0.48, 0.04, 0xFFFFFF, 0.8);
  const unsigned stripes[] = {0xC0392B, 0x2471A3, 0x239B56};
  const double xs[] = {0.04, 0.36, 0.68};
  for (int s = 0; s < 3; ++s) {
    // A stand is 0.28 wide and the next starts 0.32 further on, which leaves gaps of 0.04. The
    // measures below all derive from x and w, so a stand can be moved or widened in one place.
    double x = xs[s], w = 0.28;
    c.rect(x + 0.02, 0.42, w - 0.04, 0.24, 0xFDFEFE);
    c.rect(x + 0.06, 0.5, w - 0.12, 0.06, stripes[s], 0.6);
    // Four strips of w / 4 = 0.07 alternate between the stand's colour and white, and the discs of
    // radius 0.035 beneath repeat the same order, so each scallop continues its strip.
    for (int i = 0; i < 4; ++i) c.rect(x + i * w / 4, 0.3, w / 4, 0.1, i % 2 ? 0xFFFFFF : stripes[s]);
    for (int i = 0; i < 4; ++i) c.disc(x + w / 8 + i * w / 4, 0.4, w / 8, i % 2 ? 0xFFFFFF : stripes[s]);
    c.rect(x + 0.01, 0.3, 0.02, 0.36, 0x5D6D7E);
    c.rect(x + w - 0.03, 0.3, 0.02, 0.36, 0x5D6D7E);
  }
  for (double x : {0.3, 0.58}) {
    c.disc(x, 0.7, 0.04, 0x34495E);
    c.polygon({{x - 0.05, 0.86}, {x - 0.04, 0.75}, {x + 0.04, 0.75}, {x + 0.05, 0.86}}, 0x34495E);
  }
}

// The keys must equal the catalog's category names letter for letter, since
// writeDemoCategoryPicture throws for any other.
const std::map<std::string, std::function<void(const Canvas&)>>& categoryPictures() {
  static const std::map<std::string, std::function<void(const Canvas&)>> table = {
      {"Conferences", conferences},
      {"Trade Shows", tradeShows},
  };
  return table;
}

// Rounded corners like the catalog's own placeholder, so a row keeps its shape whether or not its
// picture has arrived.
void roundedPicture(const Canvas& c, const std::function<void(const Canvas&)>& scene) {
  // The clip must be in place before the scene paints, as scenes fill the whole square and partly
  // go past it. Restoring the state removes it again.
  c.g.saveGState();
  c.g.beginPath();
  c.g.addRoundedRect(c.box(0, 0, 1, 1), c.s.width * 0.1);
  c.g.clip();
  scene(c);
  c.g.restoreGState();
}

}  // namespace

std::vector<std::string> demoModuleIconNames() {
  std::vector<std::string> names;
  for (const auto& [name, icon] : moduleIcons()) names.push_back(name);
  return names;
}

std::vector<std::string> demoCategoryNames() {
  std::vector<std::string> names;
  for (const auto& [name, picture] : categoryPictures()) names.push_back(name);
  return names;
}

void writeDemoModuleIcon(const fs::path& path, const std::string& iconName) {
  auto found = moduleIcons().find(iconName);
  // The name is checked before writeDrawing is called, so an unknown icon throws without a file
  // having been started.
  if (found == moduleIcons().end()) throw std::runtime_error("no module icon is drawn for " + iconName);
  const ModuleIcon& icon = found->second;
  const double side = DemoModuleIconSizes::kModuleIconPixels;
  writeDrawing(path, {side, side}, false, [&](const Canvas& c) {
    moduleTile(c, icon.colour);
    icon.glyph(c, icon.colour);
  });
}

void writeDemoCategoryPicture(const fs::path& path, const std::string& category) {
  auto found = categoryPictures().find(category);
  if (found == categoryPictures().end()) throw std::runtime_error("no picture is drawn for the category " + category);
  const double side = DemoModuleIconSizes::kCategoryPixels;
  writeDrawing(path, {side, side}, false, [&](const Canvas& c) { roundedPicture(c, found->second); });
}

}  // namespace demoguides
