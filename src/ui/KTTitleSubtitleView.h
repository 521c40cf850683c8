#pragma once
// A title over a subtitle, aligned to the top, the bottom or the centre of the view. Labels without text
// are hidden and take no room; the block measures the two labels stacked with no gap.
#include <memory>
#include <string>

#include "platform/kit/Label.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTTitleSubtitleView : public platform::View {
 public:
  enum VerticalAlignment : int { kTop = 0, kBottom = 1, kCenter = 2 };
  static constexpr const char* kTitleFontName = "HelveticaNeue-Medium";
  static constexpr const char* kSubtitleFontName = "HelveticaNeue";
  static constexpr double kTitleFontSize = 16;
  static constexpr double kSubtitleFontSize = 12;

  static std::shared_ptr<KTTitleSubtitleView> create(const platform::Rect& frame = {});
  // The same set-up as create, for views made by an interface file.
  static std::shared_ptr<KTTitleSubtitleView> createWithCoder() { return create(); }

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
  int verticalAlignment() const { return verticalAlignment_; }
  void setVerticalAlignment(int alignment) { verticalAlignment_ = alignment; setNeedsLayout(); }

  const std::string& title() const { return titleLabel_->text(); }
  void setTitle(const std::string& title);
  const std::string& subtitle() const { return subtitleLabel_->text(); }
  void setSubtitle(const std::string& subtitle);
  const platform::Font& titleFont() const { return titleLabel_->font(); }
  void setTitleFont(const platform::Font& font) { titleLabel_->setFont(font); }
  const platform::Font& subtitleFont() const { return subtitleLabel_->font(); }
  void setSubtitleFont(const platform::Font& font) { subtitleLabel_->setFont(font); }
  platform::Color titleColor() const { return titleLabel_->textColor(); }
  void setTitleColor(const platform::Color& color) { titleLabel_->setTextColor(color); }
  platform::Color subtitleColor() const { return subtitleLabel_->textColor(); }
  void setSubtitleColor(const platform::Color& color) { subtitleLabel_->setTextColor(color); }
  std::optional<platform::Color> titleHighlightColor() const { return titleLabel_->highlightedTextColor(); }
  void setTitleHighlightColor(std::optional<platform::Color> c) { titleLabel_->setHighlightedTextColor(c); }
  std::optional<platform::Color> subtitleHighlightColor() const { return subtitleLabel_->highlightedTextColor(); }
  void setSubtitleHighlightColor(std::optional<platform::Color> c) { subtitleLabel_->setHighlightedTextColor(c); }
  std::optional<platform::Color> titleShadowColor() const { return titleLabel_->shadowColor(); }
  void setTitleShadowColor(std::optional<platform::Color> c) { titleLabel_->setShadowColor(c); }
  std::optional<platform::Color> subtitleShadowColor() const { return subtitleLabel_->shadowColor(); }
  void setSubtitleShadowColor(std::optional<platform::Color> c) { subtitleLabel_->setShadowColor(c); }
  double titleShadowRadius() const { return titleLabel_->layer().shadowRadius(); }
  void setTitleShadowRadius(double r) { titleLabel_->layer().setShadowRadius(r); }
  double subtitleShadowRadius() const { return subtitleLabel_->layer().shadowRadius(); }
  void setSubtitleShadowRadius(double r) { subtitleLabel_->layer().setShadowRadius(r); }
  int maximumNumberOfTitleLines() const { return titleLabel_->numberOfLines(); }
  void setMaximumNumberOfTitleLines(int lines);
  int maximumNumberOfSubtitleLines() const { return subtitleLabel_->numberOfLines(); }
  void setMaximumNumberOfSubtitleLines(int lines);

  void setBackgroundColor(const platform::Color& color) override;
  platform::Size sizeThatFits(platform::Size size) const override;
  void layoutSubviews() override;

 protected:
  explicit KTTitleSubtitleView(const platform::Rect& frame);

 private:
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  int verticalAlignment_ = kTop;
};

}  // namespace kestroval
