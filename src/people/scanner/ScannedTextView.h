#pragma once
// What a code that leads nowhere held, shown by the scanner while it looks for the next one: plain text
// whole, wrapped at the panel's width, a Wi-Fi network by its name with its password kept out of sight,
// and a button that copies what a person would paste (the text, or the network's password). The panel
// grows with what it shows up to kMaximumHeight; a longer text scrolls inside it, with a bar that says
// how much of it shows.
#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace platform {
class Button;
class Label;
class ScrollView;
struct ParsedBarcode;
}  // namespace platform

namespace kestroval {

class ScannedTextView : public platform::View {
 public:
  // The same bound on a phone and a tablet: about seven lines of text under the caption.
  static constexpr double kMaximumHeight = 200;
  static constexpr double kCopyButtonWidth = 76;

  static std::shared_ptr<ScannedTextView> create(platform::Rect frame);

  // Shows a read result; what the copy button will copy is chosen here.
  void showResult(const platform::ParsedBarcode& result);
  // Puts the shown result's copied text on the general pasteboard and says so on the button.
  void copyPressed();

  // At the given width: the height that shows the whole result, never more than kMaximumHeight.
  platform::Size sizeThatFits(platform::Size size) const override;

  const std::string& copiedText() const { return copiedText_; }
  std::shared_ptr<platform::Label> captionLabel() const { return captionLabel_; }
  std::shared_ptr<platform::Label> valueLabel() const { return valueLabel_; }
  // The value label scrolls in this view when the panel reached its bound.
  std::shared_ptr<platform::ScrollView> valueScrollView() const { return valueScroll_; }
  std::shared_ptr<platform::View> scrollBar() const { return scrollBar_; }
  std::shared_ptr<platform::Button> copyButton() const { return copyButton_; }

  void layoutSubviews() override;

 protected:
  explicit ScannedTextView(const platform::Rect& frame);

 private:
  struct ScrollWatch;
  void build();
  double copyButtonWidth() const;
  double valueHeightForWidth(double width) const;
  void placeScrollBar();

  std::string copiedText_;
  std::shared_ptr<platform::Label> captionLabel_;
  std::shared_ptr<platform::Label> valueLabel_;
  std::shared_ptr<platform::ScrollView> valueScroll_;
  std::shared_ptr<platform::View> scrollBar_;
  std::shared_ptr<ScrollWatch> scrollWatch_;
  std::shared_ptr<platform::Button> copyButton_;
};

}  // namespace kestroval
