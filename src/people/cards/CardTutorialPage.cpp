/*
 * Builds the headline and text labels and stacks them around the middle of the page, together with
 * whatever part a subclass adds. layoutSubviews asks the subclass for the height of its part,
 * measures both texts, then hands placeParts the top of the headline and the bottom of the text,
 * so that the subclass can set its own frame.
 */
#include "people/cards/CardTutorialPage.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

namespace {
constexpr double kGap = 12;
}

CardTutorialPage::CardTutorialPage() : View(platform::Rect(0, 0, 320, 480)) {
  setBackgroundColor(platform::Color::clearColor());
  headlineLabel_ = platform::Label::create();
  headlineLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 22));
  textLabel_ = platform::Label::create();
  textLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 16));
  for (const auto& label : {headlineLabel_, textLabel_}) {
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    addSubview(label);
  }
}

void CardTutorialPage::layoutSubviews() {
  View::layoutSubviews();
  const platform::Size size = bounds().size;
  // At least 20 points stay free on each side: a page 300 wide gives a text width of 260.
  const double width = std::min(kTextWidth, size.width - 40);
  const double headline = ktSizeWithFontConstrainedToSize(headlineLabel_->text(), headlineLabel_->font(), {width, 1e6}).height;
  const double text = ktSizeWithFontConstrainedToSize(textLabel_->text(), textLabel_->font(), {width, 1e6}).height;
  const double above = partAboveHeight();
  const double below = partBelowHeight();
  // A part brings its double gap only when it has a height: a picture 150 high adds 150 + 24.
  const double total = above + (above > 0 ? kGap * 2 : 0) + headline + kGap + text + (below > 0 ? kGap * 2 : 0) + below;
  // A little above the middle, leaving the page dots and the skip button room at the bottom.
  double y = std::max(30.0, (size.height - total) / 2 - 20);
  const double x = (size.width - width) / 2;
  const double top = y + above + (above > 0 ? kGap * 2 : 0);
  headlineLabel_->setFrame(platform::Rect(x, top, width, headline));
  textLabel_->setFrame(platform::Rect(x, top + headline + kGap, width, text));
  placeParts(top, top + headline + kGap + text);
}

}  // namespace kestroval
