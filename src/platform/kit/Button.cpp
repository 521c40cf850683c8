#include "platform/kit/Button.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<Button> Button::create(Rect frame) { return make<Button>(frame, ButtonType::Custom); }

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return make<Button>(Rect(), type); }

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
  titleLabel_ = Label::create();
  titleLabel_->setFont(Font::systemFontOfSize(type == ButtonType::System ? 15 : 18));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  titleLabel_->setHidden(true);
  imageView_ = ImageView::create();
  imageView_->setHidden(true);
  imageView_->setContentMode(ContentMode::Center);
  addSubview(imageView_);
  addSubview(titleLabel_);
  if (type == ButtonType::System) {
    setTitleColorForState(tintColor(), ControlState::Normal);
    setTitleColorForState(tintColor().colorWithAlphaComponent(0.2), ControlState::Highlighted);
    setTitleColorForState(Color::colorWithWhite(0.5, 1), ControlState::Disabled);
  }
}

template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
  auto it = values.find(state);
  if (it != values.end()) return &it->second;
  it = values.find(ControlState::Normal);
  return it != values.end() ? &it->second : nullptr;
}

void Button::setTitleForState(const std::string& title, unsigned state) {
  titles_[state] = title;
  refreshContent();
}
std::optional<std::string> Button::titleForState(unsigned state) const {
  auto* v = lookup(titles_, state);
  return v ? std::optional<std::string>(*v) : std::nullopt;
}
void Button::setTitleColorForState(const Color& color, unsigned state) {
  titleColors_[state] = color;
  refreshContent();
}
std::optional<Color> Button::titleColorForState(unsigned state) const {
  auto* v = lookup(titleColors_, state);
  return v ? std::optional<Color>(*v) : std::nullopt;
}
void Button::setTitleShadowColorForState(const Color& color, unsigned state) {
  titleShadowColors_[state] = color;
  refreshContent();
}
std::optional<Color> Button::titleShadowColorForState(unsigned state) const {
  auto* v = lookup(titleShadowColors_, state);
  return v ? std::optional<Color>(*v) : std::nullopt;
}
void Button::setImageForState(std::shared_ptr<const Image> image, unsigned state) {
  images_[state] = std::move(image);
  refreshContent();
}
std::shared_ptr<const Image> Button::imageForState(unsigned state) const {
  auto* v = lookup(images_, state);
  return v ? *v : nullptr;
}
void Button::setBackgroundImageForState(std::shared_ptr<const Image> image, unsigned state) {
  backgrounds_[state] = std::move(image);
  refreshContent();
}
std::shared_ptr<const Image> Button::backgroundImageForState(unsigned state) const {
  auto* v = lookup(backgrounds_, state);
  return v ? *v : nullptr;
}

std::string Button::currentTitle() const { return titleForState(state()).value_or(""); }
Color Button::currentTitleColor() const { return titleColorForState(state()).value_or(Color::whiteColor()); }
std::shared_ptr<const Image> Button::currentImage() const { return imageForState(state()); }
std::shared_ptr<const Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

void Button::setContentEdgeInsets(EdgeInsets insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}
void Button::setTitleEdgeInsets(EdgeInsets insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}
void Button::setImageEdgeInsets(EdgeInsets insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::stateDidChange() {
  refreshContent();
  Control::stateDidChange();
}

void Button::refreshContent() {
  std::string title = currentTitle();
  titleLabel_->setText(title);
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(titleShadowColorForState(state()));
  titleLabel_->setHidden(title.empty());
  auto image = currentImage();
  imageView_->setImage(image);
  imageView_->setHidden(!image);
  imageView_->setAlpha(adjustedImageAlpha(images_));
  setNeedsLayout();
  setNeedsDisplay();
}

Size Button::titleSize() const {
  if (titleLabel_->text().empty()) return {};
  return titleLabel_->sizeThatFits({0, 0});
}

Size Button::imageSize() const {
  auto img = currentImage();
  return img ? img->size() : Size{};
}

Rect Button::contentRectForBounds(const Rect& bounds) const { return contentInsets_.insetRect(bounds); }

namespace {
// Places a box of a size in the content rectangle by the control's alignments.
double alignAxis(double start, double length, double size, int how) {
  switch (how) {
    case 1: return start;                      // leading
    case 2: return start + length - size;      // trailing
    default: return start + (length - size) / 2;
  }
}
}  // namespace

Rect Button::imageRectForContentRect(const Rect& c) const {
  Size img = imageSize(), title = titleSize();
  double total = img.width + std::min(title.width, std::max(0.0, c.size.width - img.width));
  int h = contentHorizontalAlignment() == ControlContentHorizontalAlignment::Left    ? 1
          : contentHorizontalAlignment() == ControlContentHorizontalAlignment::Right ? 2
                                                                                     : 0;
  int v = contentVerticalAlignment() == ControlContentVerticalAlignment::Top      ? 1
          : contentVerticalAlignment() == ControlContentVerticalAlignment::Bottom ? 2
                                                                                  : 0;
  double x = alignAxis(c.origin.x, c.size.width, total, h);
  double y = alignAxis(c.origin.y, c.size.height, img.height, v);
  Rect r(x, y, img.width, img.height);
  if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill && title.width == 0) r = c;
  return r.offsetBy(imageInsets_.left - imageInsets_.right, imageInsets_.top - imageInsets_.bottom);
}

Rect Button::titleRectForContentRect(const Rect& c) const {
  Size img = imageSize(), title = titleSize();
  double available = std::max(0.0, c.size.width - img.width - titleInsets_.left - titleInsets_.right);
  double w = std::min(title.width, available);
  int h = contentHorizontalAlignment() == ControlContentHorizontalAlignment::Left    ? 1
          : contentHorizontalAlignment() == ControlContentHorizontalAlignment::Right ? 2
                                                                                     : 0;
  int v = contentVerticalAlignment() == ControlContentVerticalAlignment::Top      ? 1
          : contentVerticalAlignment() == ControlContentVerticalAlignment::Bottom ? 2
                                                                                  : 0;
  double x = alignAxis(c.origin.x, c.size.width, img.width + w, h) + img.width;
  double hgt = std::min(title.height, c.size.height);
  double y = alignAxis(c.origin.y, c.size.height, hgt, v);
  if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill) {
    x = c.origin.x + img.width;
    w = std::max(0.0, c.size.width - img.width);
  }
  return Rect(x + titleInsets_.left, y + titleInsets_.top - titleInsets_.bottom, w, hgt);
}

void Button::layoutSubviews() {
  Rect content = contentRectForBounds(bounds());
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
}

Size Button::sizeThatFits(Size) const {
  Size img = imageSize(), title = titleSize();
  double w = img.width + title.width + contentInsets_.left + contentInsets_.right;
  double h = std::max(img.height, title.height) + contentInsets_.top + contentInsets_.bottom;
  if (auto bg = currentBackgroundImage()) {
    w = std::max(w, bg->size().width);
    h = std::max(h, bg->size().height);
  }
  return {std::ceil(w), std::ceil(h)};
}

// Without a picture of their own, highlighted and disabled states dim the normal one (image and background).
double Button::adjustedImageAlpha(const std::map<unsigned, std::shared_ptr<const Image>>& pictures) const {
  if (!isEnabled() && adjustsImageWhenDisabled_ && !pictures.count(ControlState::Disabled)) return 0.5;
  if (isHighlighted() && adjustsImageWhenHighlighted_ && !pictures.count(ControlState::Highlighted)) return 0.7;
  return 1;
}

void Button::drawRect(GraphicsContext& context, const Rect&) {
  auto bg = currentBackgroundImage();
  if (!bg) return;
  context.saveGState();
  context.setAlpha(adjustedImageAlpha(backgrounds_));
  context.drawImage(*bg, bounds());
  context.restoreGState();
}

}  // namespace platform
