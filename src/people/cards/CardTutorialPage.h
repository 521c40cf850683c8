#pragma once
// What the three pages of the card tutorial share: a headline and an explaining text over the pager's
// dimmed background, laid out around the middle of the page; each page adds its own picture or button.
#include <memory>

#include "platform/kit/View.h"

namespace platform {
class Label;
}

namespace kestroval {

class CardTutorialPage : public platform::View {
 public:
  static constexpr double kTextWidth = 280;

  std::shared_ptr<platform::Label> textLabel() const { return textLabel_; }
  std::shared_ptr<platform::Label> headlineLabel() const { return headlineLabel_; }
  virtual void localize() = 0;
  void layoutSubviews() override;

 protected:
  CardTutorialPage();
  // The height the page's own part takes above the headline (a picture) or below the text (a button).
  virtual double partAboveHeight() const { return 0; }
  virtual double partBelowHeight() const { return 0; }
  // Places the page's own part; top is where the headline begins, bottom where the text ends.
  virtual void placeParts(double top, double bottom) {
    (void)top;
    (void)bottom;
  }

 private:
  std::shared_ptr<platform::Label> textLabel_;
  std::shared_ptr<platform::Label> headlineLabel_;
};

}  // namespace kestroval
