/*
 * Builds the views inside a callout, fits them to their texts and runs what the arrow button
 * stands for. loadFromInterface registers the layout, loads it and links the outlets. One of the
 * two public layout methods must follow: it stores the link or the action, clears the other kind,
 * and lets layoutTexts work out the sizes. A tap on the arrow then reaches launchLink, which reads
 * the stored target.
 */
#include "maps/indoor/AnnotationCalloutContentView.h"

#include <cmath>
#include <mutex>

#include "app/routing/KTURLManager.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

namespace {

constexpr double kContentWidth = 240;

// The content view must come first in the returned list, because loadFromInterface casts the first
// object, and the three outlet names must match the ones it asks for.
platform::LoadedInterface calloutContentInterface() {
  using platform::Rect;
  auto view = std::make_shared<AnnotationCalloutContentView>(Rect(0, 0, kContentWidth, 45));
  auto title = platform::Label::create(Rect(10, 6, 190, 20));
  title->setFont(platform::Font::boldSystemFontOfSize(15));
  title->setTextColor(platform::Color::fromRGB255(33, 37, 41));
  auto subtitle = platform::Label::create(Rect(10, 26, 190, 16));
  subtitle->setFont(platform::Font::systemFontOfSize(12));
  subtitle->setTextColor(platform::Color::fromRGB255(110, 118, 125));
  // The arrow spans 203 to 232, which leaves 8 points to the right edge and 3 after the labels,
  // which end at 200.
  auto arrow = platform::Button::create(Rect(kContentWidth - 37, 9, 29, 29));
  arrow->setImageForState(platform::Image::imageNamed("map-callout-disclosure"), platform::ControlState::Normal);
  arrow->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  arrow->setAccessibilityLabel("Open");
  view->addSubview(title);
  view->addSubview(subtitle);
  view->addSubview(arrow);
  return {{view}, {{"labelTitle", title}, {"labelSubtitle", subtitle}, {"buttonArrow", arrow}}};
}

}  // namespace

void AnnotationCalloutContentView::registerInterface() {
  // The flag makes repeated calls harmless, so loadFromInterface can call this before each load.
  static std::once_flag once;
  std::call_once(once, [] { platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, calloutContentInterface); });
}

std::shared_ptr<AnnotationCalloutContentView> AnnotationCalloutContentView::loadFromInterface() {
  registerInterface();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(kInterfaceName);
  // Null means that the layout did not load or that its first object is of another type; callers
  // have to test for it.
  if (!loaded) return nullptr;
  auto content = std::dynamic_pointer_cast<AnnotationCalloutContentView>(loaded->firstObject());
  if (!content) return nullptr;
  content->labelTitle_ = loaded->outlet<platform::Label>("labelTitle");
  content->labelSubtitle_ = loaded->outlet<platform::Label>("labelSubtitle");
  content->buttonArrow_ = loaded->outlet<platform::Button>("buttonArrow");
  if (content->buttonArrow_) {
    // The content holds the button and the button holds this closure, so a strong pointer here
    // would form a cycle and keep both alive for good.
    std::weak_ptr<AnnotationCalloutContentView> weak = content;
    content->buttonArrow_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          if (auto self = weak.lock()) self->launchLink();
        },
        platform::ControlEvents::TouchUpInside);
  }
  return content;
}

// Works from the current frames, so a loaded view is laid out once: a second call would widen the
// labels or lift the arrow again. Does nothing unless all three outlets were found.
void AnnotationCalloutContentView::layoutTexts(const std::string& title, const std::optional<std::string>& subtitle,
                                               bool withArrow) {
  if (!labelTitle_ || !labelSubtitle_ || !buttonArrow_) return;
  labelTitle_->setText(title);
  labelSubtitle_->setText(subtitle.value_or(""));
  if (!withArrow) {
    buttonArrow_->setHidden(true);
    for (const auto& label : {labelTitle_, labelSubtitle_}) {
      platform::Rect f = label->frame();
      // The labels take over the hidden arrow's room: 190 becomes 225, ending at 235 of 240. This
      // must precede the measuring below, which uses the label frames as limits.
      f.size.width += 35;
      label->setFrame(f);
    }
  }
  platform::Rect titleFrame = labelTitle_->frame();
  platform::Rect subtitleFrame = labelSubtitle_->frame();
  platform::Size titleSize = ktSizeWithFontConstrainedToSize(title, labelTitle_->font(), titleFrame.size);
  platform::Size subtitleSize =
      subtitle ? ktSizeWithFontConstrainedToSize(*subtitle, labelSubtitle_->font(), subtitleFrame.size) : platform::Size{};
  // With an arrow, 50 is the 10 point left inset plus 40 for the button, so a text 100 wide gives
  // a width of 150. Without one, 20 is an inset of 10 on both sides.
  double width = std::max(titleSize.width, subtitleSize.width) + (withArrow ? 50 : 20);
  double height = titleFrame.origin.y + titleFrame.size.height + 8;
  if (subtitleSize.width > 0) {
    // A subtitle 15 high gives 26 + 15 + 10 = 51. A lone title gives 6 + 20 + 8 = 34, which the
    // minimum raises to 45.
    height = subtitleFrame.origin.y + subtitleSize.height + 10;
  } else {
    // A lone title sits in the middle of the bubble.
    titleFrame.origin.y = std::floor(titleFrame.origin.y + subtitleFrame.origin.y) / 2.8;
    // From tops of 6 and 26 the title moves to about 11.4, so its 20 point frame is centred near
    // 21.4 in a bubble 45 high.
    labelTitle_->setFrame(titleFrame);
  }
  height = std::max(height, kMinimumHeight);
  platform::Rect f = frame();
  setFrame(platform::Rect(f.origin.x, f.origin.y, width, height));
  // Read only after the resize, since the flexible left margin moves the arrow with the right
  // edge: at a width of 150 its x goes from 203 to 113.
  platform::Rect arrowFrame = buttonArrow_->frame();
  arrowFrame.origin.y -= 2;
  buttonArrow_->setFrame(arrowFrame);
}

void AnnotationCalloutContentView::layoutWithTitleSubtitleAndURL(const std::string& title,
                                                                 const std::optional<std::string>& subtitle,
                                                                 std::shared_ptr<KTURL> url) {
  url_ = std::move(url);
  invocation_ = nullptr;
  // A null link hides the arrow and gives its room to the texts.
  layoutTexts(title, subtitle, url_ != nullptr);
}

void AnnotationCalloutContentView::layoutWithTitleSubtitleAndInvocation(const std::string& title,
                                                                        const std::optional<std::string>& subtitle,
                                                                        std::function<void()> invocation) {
  url_ = nullptr;
  invocation_ = std::move(invocation);
  layoutTexts(title, subtitle, true);
}

void AnnotationCalloutContentView::launchLink() {
  if (invocation_) {
    // The timer's closure owns this copy, so the action still runs if the view is gone by the time
    // the timer fires.
    auto action = invocation_;
    platform::Timer::scheduledTimer(0.001, false, [action](platform::Timer&) { action(); });
    return;
  }
  if (url_) KTURLManager::sharedManager().launchUrlAnimated(url_, true);
}

void AnnotationCalloutContentView::setCenter(platform::Point center) {
  platform::View::setCenter({std::round(center.x), std::round(center.y)});
}

}  // namespace kestroval
