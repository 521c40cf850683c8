#include "platform/graphics/Font.h"

#include <algorithm>
#include <map>

#include "platform/graphics/PangoSupport.h"

namespace platform {

namespace {

struct Face {
  FontWeight weight;
  bool italic;
};

// Face names as the screens spell them; matched case-insensitively.
const std::map<std::string, Face>& knownFaces() {
  static const std::map<std::string, Face> faces = {
      {"helveticaneue", {FontWeight::Regular, false}},
      {"helveticaneue-light", {FontWeight::Light, false}},
      {"helveticaneue-ultralight", {FontWeight::Light, false}},
      {"helveticaneue-thin", {FontWeight::Light, false}},
      {"helveticaneue-medium", {FontWeight::Medium, false}},
      {"helveticaneue-bold", {FontWeight::Bold, false}},
      {"helveticaneue-condensedbold", {FontWeight::Bold, false}},
      {"helveticaneue-italic", {FontWeight::Regular, true}},
      {"helveticaneue-lightitalic", {FontWeight::Light, true}},
      {"helveticaneue-mediumitalic", {FontWeight::Medium, true}},
      {"helveticaneue-bolditalic", {FontWeight::Bold, true}},
      {"helvetica", {FontWeight::Regular, false}},
      {"helvetica-light", {FontWeight::Light, false}},
      {"helvetica-bold", {FontWeight::Bold, false}},
      {"helvetica-oblique", {FontWeight::Regular, true}},
      {"helvetica-boldoblique", {FontWeight::Bold, true}},
      {"arial", {FontWeight::Regular, false}},
      {"arial-boldmt", {FontWeight::Bold, false}},
      {"liberation sans", {FontWeight::Regular, false}},
  };
  return faces;
}

// Face names are ASCII: no locale to consult for each letter.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

Font::Font() : name_("HelveticaNeue"), family_(kSansFamily) {}

Font Font::fontWithName(const std::string& name, double pointSize) {
  Font f;
  f.name_ = name;
  f.size_ = pointSize > 0 ? pointSize : 17;
  const std::string n = lower(name);
  auto it = knownFaces().find(n);
  if (it != knownFaces().end()) {
    f.weight_ = it->second.weight;
    f.italic_ = it->second.italic;
  } else {
    if (n.find("bold") != std::string::npos) f.weight_ = FontWeight::Bold;
    else if (n.find("medium") != std::string::npos) f.weight_ = FontWeight::Medium;
    else if (n.find("light") != std::string::npos) f.weight_ = FontWeight::Light;
    f.italic_ = n.find("italic") != std::string::npos || n.find("oblique") != std::string::npos;
  }
  return f;
}

Font Font::systemFontOfSize(double pointSize) { return fontWithName(".SystemFont", pointSize); }

Font Font::boldSystemFontOfSize(double pointSize) {
  Font f = fontWithName(".SystemFont-Bold", pointSize);
  f.weight_ = FontWeight::Bold;
  return f;
}

Font Font::italicSystemFontOfSize(double pointSize) {
  Font f = fontWithName(".SystemFont-Italic", pointSize);
  f.italic_ = true;
  return f;
}

Font Font::fontWithSize(double pointSize) const {
  Font f = *this;
  f.size_ = pointSize;
  return f;
}

Font Font::boldFont() const {
  Font f = *this;
  f.weight_ = FontWeight::Bold;
  return f;
}

namespace {
PangoFontMetrics* metricsOf(const Font& font) {
  PangoFontDescription* d = detail::fontDescription(font);
  PangoFontMetrics* m = pango_context_get_metrics(detail::measuringContext(), d, nullptr);
  pango_font_description_free(d);
  return m;
}
}  // namespace

double Font::ascender() const {
  PangoFontMetrics* m = metricsOf(*this);
  double v = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
  pango_font_metrics_unref(m);
  return v;
}

double Font::descender() const {
  PangoFontMetrics* m = metricsOf(*this);
  double v = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
  pango_font_metrics_unref(m);
  return v;
}

double Font::lineHeight() const {
  PangoFontMetrics* m = metricsOf(*this);
  // The height of a laid-out line, so that sizes computed from it agree with measured text.
  int h = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
  pango_font_metrics_unref(m);
  return h / double(PANGO_SCALE);
}

std::string Font::resolvedFamilyName() const {
  PangoFontDescription* d = detail::fontDescription(*this);
  PangoFont* font = pango_context_load_font(detail::measuringContext(), d);
  pango_font_description_free(d);
  if (!font) return {};
  PangoFontDescription* actual = pango_font_describe(font);
  std::string family = pango_font_description_get_family(actual) ? pango_font_description_get_family(actual) : "";
  pango_font_description_free(actual);
  g_object_unref(font);
  return family;
}

std::string Font::description() const {
  PangoFontDescription* d = detail::fontDescription(*this);
  char* s = pango_font_description_to_string(d);
  std::string out = s;
  g_free(s);
  pango_font_description_free(d);
  return out;
}

}  // namespace platform
