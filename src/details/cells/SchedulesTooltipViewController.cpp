/*
 * Builds the tooltip's view from a copy of the tracks taken at creation. In loadView each track
 * with a colour text adds a label, a tinted swatch and a cover image, and the view is sized once
 * the rows are counted.
 */
#include "details/cells/SchedulesTooltipViewController.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTImageAdditions.h"

namespace kestroval {

std::shared_ptr<SchedulesTooltipViewController> SchedulesTooltipViewController::initWithTracks(
    const std::vector<Schedule>& tracks) {
  auto controller = std::shared_ptr<SchedulesTooltipViewController>(new SchedulesTooltipViewController());
  controller->tracks_ = tracks;
  return controller;
}

void SchedulesTooltipViewController::loadView() {
  auto view = platform::View::create(platform::Rect(0, 0, 100, 100));
  view->setBackgroundColor(platform::Color::clearColor());
  double height = 20;
  int rows = 0;
  auto box = platform::Image::imageNamed("track-tooltip-box");
  auto cover = platform::Image::imageNamed("track-tooltip-box-cover");
  for (const auto& track : tracks_) {
    // Skipped tracks do not advance rows, so they leave no gap: if the second of three tracks has
    // no colour, the third takes the second row.
    if (!track.hexValue || track.hexValue->empty()) continue;
    // Rows are 15 points apart: the first label starts at 11 and the second at 26, with their
    // swatches 4 points lower at 15 and 30.
    auto label = platform::Label::create(platform::Rect(17, 15.0 * rows + 11, 85, 20));
    label->setFont(platform::Font::boldSystemFontOfSize(10));
    label->setTextColor(platform::Color::whiteColor());
    label->setShadowColor(platform::Color::blackColor());
    label->setShadowOffset({0, -1});
    label->setBackgroundColor(platform::Color::clearColor());
    label->setText(track.name.value_or(""));
    label->setNumberOfLines(1);
    label->setLineBreakMode(platform::LineBreakMode::Clip);
    const platform::Rect swatchFrame(0, label->frame().origin.y + 4, 13, 13);
    auto swatch = platform::ImageView::create(swatchFrame);
    // A colour that does not read leaves the swatch untinted rather than failing the tooltip.
    auto colour = colorWithHexString(*track.hexValue);
    // The box image is tested as well as the colour, so tinting is tried only when both exist.
    swatch->setImage(colour && box ? tintImageWithColor(box, *colour) : box);
    auto coverView = platform::ImageView::create(swatchFrame);
    coverView->setImage(cover);
    view->addSubview(label);
    view->addSubview(swatch);
    // Added after the swatch with the same frame, so the cover is drawn on top of the tinted box.
    view->addSubview(coverView);
    height += 13;
    ++rows;
  }
  view->setFrame(platform::Rect(0, 0, 100, height));
  setView(view);
}

}  // namespace kestroval
