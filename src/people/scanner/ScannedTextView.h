#pragma once
// What a code that leads nowhere held, shown under the viewfinder while the scanner looks for the next
// one: plain text as it reads, a Wi-Fi network by its name with its password kept out of sight, and a
// button that copies what a person would paste (the text, or the network's password).
#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace platform {
class Button;
class Label;
struct ParsedBarcode;
}  // namespace platform

namespace kestroval {

class ScannedTextView : public platform::View {
 public:
  static constexpr double kHeight = 52;
  static constexpr double kMaximumWidth = 440;
  static constexpr double kCopyButtonWidth = 76;

  static std::shared_ptr<ScannedTextView> create(platform::Rect frame);

  // Shows a read result; what the copy button will copy is chosen here.
  void showResult(const platform::ParsedBarcode& result);
  // Puts the shown result's copied text on the general pasteboard and says so on the button.
  void copyPressed();

  const std::string& copiedText() const { return copiedText_; }
  std::shared_ptr<platform::Label> captionLabel() const { return captionLabel_; }
  std::shared_ptr<platform::Label> valueLabel() const { return valueLabel_; }
  std::shared_ptr<platform::Button> copyButton() const { return copyButton_; }

  void layoutSubviews() override;

 protected:
  explicit ScannedTextView(const platform::Rect& frame);

 private:
  void build();
  std::string copiedText_;
  std::shared_ptr<platform::Label> captionLabel_;
  std::shared_ptr<platform::Label> valueLabel_;
  std::shared_ptr<platform::Button> copyButton_;
};

}  // namespace kestroval
