#pragma once
// A font by name and size in points. The names the screens use (the Helvetica and Helvetica Neue faces
// and the system fonts) map to the Roboto family: its widths stay close to Helvetica's and it has the Light,
// Regular, Medium and Bold faces the screens ask for. Left to fontconfig, "Helvetica Neue" would become
// DejaVu Sans, which is much wider.
#include <string>

namespace platform {

enum class FontWeight { Light = 300, Regular = 400, Medium = 500, Bold = 700 };

class Font {
 public:
  Font();
  // Unknown names fall back to the regular face of the family.
  static Font fontWithName(const std::string& name, double pointSize);
  static Font systemFontOfSize(double pointSize);
  static Font boldSystemFontOfSize(double pointSize);
  static Font italicSystemFontOfSize(double pointSize);
  // Families that stand for the platform's faces.
  static constexpr const char* kSansFamily = "Roboto";

  const std::string& fontName() const { return name_; }
  const std::string& familyName() const { return family_; }
  double pointSize() const { return size_; }
  FontWeight weight() const { return weight_; }
  bool isItalic() const { return italic_; }
  Font fontWithSize(double pointSize) const;
  Font boldFont() const;

  // Metrics of the face at this size, in points (descender is negative).
  double ascender() const;
  double descender() const;
  double lineHeight() const;  // ascender - descender: one laid-out line

  // The family fontconfig actually picks for this font (to check that the mapping holds on a machine).
  std::string resolvedFamilyName() const;

  // "Roboto Bold 17px"-like description for pango.
  std::string description() const;

  bool operator==(const Font& o) const {
    return name_ == o.name_ && size_ == o.size_ && weight_ == o.weight_ && italic_ == o.italic_;
  }

 private:
  std::string name_;
  std::string family_;
  double size_ = 17;
  FontWeight weight_ = FontWeight::Regular;
  bool italic_ = false;
};

}  // namespace platform
