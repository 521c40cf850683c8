#include "ui/ObjectLinkCell.h"

#include "platform/graphics/Image.h"
#include "ui/KTObjectLink.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

using platform::Autoresizing::FlexibleLeftMargin;
using platform::Autoresizing::FlexibleWidth;
using platform::Rect;

constexpr double kWidth = 320;
const Rect kImageContainerFrame(10, 10, 30, 30);
const Rect kTitleFrame(50, 8, 200, 20);
const Rect kSubtitleFrame(50, 27, 200, 16);
const Rect kSubtitle2Frame(200, 15, 90, 20);

}  // namespace

ObjectLinkCell::ObjectLinkCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {}

platform::LoadedInterface ObjectLinkCell::interface() {
  auto cell = View::make<ObjectLinkCell>();
  cell->build();
  return {{cell},
          {{"title", cell->title_},
           {"subtitle", cell->subtitle_},
           {"subtitle2", cell->subtitle2_},
           {"image", cell->image_},
           {"imageContainer", cell->imageContainer_},
           {"bottomBorder", cell->bottomBorder_},
           {"coverView", cell->coverView_},
           {"arrowImage", cell->arrowImage_},
           {"rowCover", cell->rowCover_},
           {"imageCover", cell->imageCover_},
           {"highlightImage", cell->highlightImage_}}};
}

void ObjectLinkCell::build() {
  setFrame(Rect(0, 0, kWidth, kRowHeight));
  auto content = contentView();
  auto imageView = [](const Rect& frame, const char* name, unsigned mask) {
    auto view = platform::ImageView::create(frame);
    if (name) view->setImage(platform::Image::imageNamed(name));
    view->setAutoresizingMask(mask);
    return view;
  };
  highlightImage_ = imageView(Rect(2, 0, kWidth - 2, kRowHeight), nullptr, FlexibleWidth);
  highlightImage_->setAlpha(0);
  rowCover_ = imageView(Rect(0, 0, kWidth, kRowHeight), nullptr, FlexibleWidth);
  coverView_ = imageView(Rect(0, 0, kWidth, kRowHeight), nullptr, FlexibleWidth);
  bottomBorder_ = imageView(Rect(2, kRowHeight - 1, kWidth - 4, 1), "object_link_border", FlexibleWidth);
  imageContainer_ = platform::View::create(kImageContainerFrame);
  image_ = imageView(Rect(0, 0, 30, 30), nullptr, 0);
  image_->setContentMode(platform::ContentMode::ScaleAspectFill);
  imageCover_ = imageView(Rect(0, 0, 30, 30), "object_link_image_cover", 0);
  imageContainer_->addSubview(image_);
  imageContainer_->addSubview(imageCover_);
  auto label = [](const Rect& frame, double size, bool bold) {
    auto l = platform::Label::create(frame);
    l->setFont(bold ? platform::Font::boldSystemFontOfSize(size) : platform::Font::systemFontOfSize(size));
    l->setBackgroundColor(platform::Color::clearColor());
    l->setAutoresizingMask(FlexibleWidth);
    return l;
  };
  title_ = label(kTitleFrame, 16, false);
  subtitle_ = label(kSubtitleFrame, 12, false);
  subtitle2_ = label(kSubtitle2Frame, 12, false);
  subtitle2_->setTextAlignment(platform::TextAlignment::Right);
  subtitle2_->setAutoresizingMask(FlexibleLeftMargin);
  arrowImage_ = imageView(Rect(kWidth - 20, 18, 8, 13), "table-row-arrow", FlexibleLeftMargin);
  for (const std::shared_ptr<platform::View>& v :
       std::initializer_list<std::shared_ptr<platform::View>>{highlightImage_, rowCover_, coverView_, bottomBorder_,
                                                              imageContainer_, title_, subtitle_, subtitle2_,
                                                              arrowImage_}) {
    content->addSubview(v);
  }
}

void ObjectLinkCell::restoreLayout() {
  auto width = bounds().size.width;
  title_->setFrame(Rect(kTitleFrame.origin.x, kTitleFrame.origin.y, width - 120, kTitleFrame.size.height));
  subtitle_->setFrame(Rect(kSubtitleFrame.origin.x, kSubtitleFrame.origin.y, width - 120, kSubtitleFrame.size.height));
  imageContainer_->setHidden(false);
  arrowImage_->setHidden(false);
  imageCover_->setHidden(false);
  setUserInteractionEnabled(true);
}

void ObjectLinkCell::loadEntry(KTObjectLink& entry) {
  restoreLayout();
  const double cellWidth = bounds().size.width, cellHeight = bounds().size.height;
  bottomBorder_->setClipsToBounds(false);
  title_->setText(entry.title());
  subtitle2_->setText(entry.subtitle2().value_or(""));
  if (!entry.subtitle() || entry.subtitle()->empty()) {
    entry.setSubtitle(std::string());
    subtitle_->setText("");
    auto frame = title_->frame();
    title_->setFrame(Rect(frame.origin.x, 0, frame.size.width, cellHeight));
  }
  if (!entry.icon()) {
    imageContainer_->setHidden(true);
    double x = imageContainer_->frame().origin.x;
    auto t = title_->frame(), s = subtitle_->frame();
    title_->setFrame(Rect(x, t.origin.y, cellWidth - 40, t.size.height));
    subtitle_->setFrame(Rect(x, s.origin.y, cellWidth - 40, s.size.height));
  }
  if (!entry.hasAction() && (!entry.url() || entry.url()->empty())) {
    arrowImage_->setHidden(true);
    setUserInteractionEnabled(false);
  }
  if (!entry.hasCover()) imageCover_->setHidden(true);
  subtitle_->setText(entry.subtitle().value_or(""));
  setClipsToBounds(true);
  imageContainer_->setClipsToBounds(false);
  image_->setClipsToBounds(true);
  image_->setImage(entry.icon());

  if (themeBrightness_ == 1) {
    title_->setTextColor(platform::Color::whiteColor());
    title_->setHighlightedTextColor(platform::Color::whiteColor());
    platform::Color sub(143 / 255.0, 159 / 255.0, 0.7511, 1.0);
    for (const auto& label : {subtitle_, subtitle2_}) {
      label->setTextColor(sub);
      label->setHighlightedTextColor(sub);
    }
    return;
  }
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (auto c = theme->segmented_button_main_default()) title_->setTextColor(*c);
  title_->setHighlightedTextColor(theme->segmented_button_main_highlighted());
  for (const auto& label : {subtitle_, subtitle2_}) {
    if (auto c = theme->segmented_button_sub_default()) label->setTextColor(*c);
    label->setHighlightedTextColor(theme->segmented_button_sub_highlighted());
  }
}

void ObjectLinkCell::setHighlighted(bool highlighted, bool animated) {
  platform::TableViewCell::setHighlighted(highlighted, animated);
  double alpha = highlighted ? 1.0 : 0.0;
  if (!animated) {
    highlightImage_->setAlpha(alpha);
    return;
  }
  auto view = highlightImage_;
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.3, 0, platform::AnimationOptions::BeginFromCurrentState, [view, alpha] { view->setAlpha(alpha); });
}

}  // namespace kestroval
