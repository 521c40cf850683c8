#include "ui/CollapsedPickerView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Screen.h"
#include "ui/KTListInterfaces.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Color;
using platform::IndexPath;
using platform::Rect;
using platform::View;

namespace {
Color themed(std::optional<Color> (KTTheme::*getter)() const, Color fallback) {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  return theme ? ((*theme).*getter)().value_or(fallback) : fallback;
}
}  // namespace

std::shared_ptr<CollapsedPickerTableViewCell> CollapsedPickerTableViewCell::create(const std::string& reuseIdentifier) {
  return View::make<CollapsedPickerTableViewCell>(reuseIdentifier);
}

CollapsedPickerTableViewCell::CollapsedPickerTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

void CollapsedPickerTableViewCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  textLabel()->setAlpha(highlighted ? 0.5 : 1);
}

std::shared_ptr<CollapsedPickerView> CollapsedPickerView::createForInterface(const Rect& frame) {
  return View::make<CollapsedPickerView>(frame);
}

CollapsedPickerView::CollapsedPickerView(const Rect& frame) : View(frame) {}

CollapsedPickerView::~CollapsedPickerView() {
  if (outlets_.tableView) {
    outlets_.tableView->setDataSource({});
    outlets_.tableView->setDelegate({});
  }
}

std::shared_ptr<CollapsedPickerView> CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(
    std::weak_ptr<CollapsedPickerViewDelegate> delegate, std::weak_ptr<CollapsedPickerViewDataSource> dataSource) {
  registerListInterfaces();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("CollapsedPickerView");
  auto picker = loaded ? std::dynamic_pointer_cast<CollapsedPickerView>(loaded->firstObject()) : nullptr;
  if (!picker) return nullptr;
  auto& o = picker->outlets_;
  picker->delegate_ = std::move(delegate);
  picker->dataSource_ = std::move(dataSource);
  o.tableView->setOpaque(false);
  if (auto bgd = platform::Image::imageNamed("picker_bgd_stretchable"))
    o.pickerBgdImg->setImage(bgd->stretchableImageWithLeftCapWidthTopCapHeight(43, 20));
  o.cover->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
  o.tableView->setBackgroundColor(Color::clearColor());
  o.headerBgd->setBackgroundColor(themed(&KTTheme::header_bgd_transparent, Color::clearColor()));
  picker->setBackgroundColor(Color::clearColor());
  auto self = std::static_pointer_cast<CollapsedPickerView>(picker);
  o.tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  o.tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  o.tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  picker->setCollapsedAnimated(true, false);
  picker->reloadData();
  Color keyline = themed(&KTTheme::header_keyline, Color::clearColor());
  for (const auto& line : {o.bottomKeyline, o.themeLeftShine, o.themeRightShine, o.themeDivider})
    line->setBackgroundColor(keyline);
  o.tableView->setScrollsToTop(false);
  picker->setClipsToBounds(true);
  // The layout is drawn for a phone's width; on a wider screen or pane the bar stretches and the arrows
  // keep to its edges.
  const unsigned wide = platform::Autoresizing::FlexibleWidth;
  using Parts = std::vector<std::shared_ptr<View>>;
  for (const auto& part : Parts{o.container, o.pickerBgd, o.pickerBgdView, o.pickerBgdImg, o.tableView, o.themeDivider,
                                o.bottomShine, o.bottomKeyline, o.bottomBorder, o.cover, o.headerBgd})
    if (part) part->setAutoresizingMask(part->autoresizingMask() | wide);
  for (const auto& part : Parts{o.nextButton, o.themeRightShine, o.pickerSelectUpDownArrows})
    if (part) part->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  Rect f = picker->frame();
  f.size.height = platform::Screen::mainScreen().bounds().size.height;
  picker->setFrame(f);
  std::weak_ptr<View> weak = picker;
  auto on = [weak](void (CollapsedPickerView::*op)()) {
    return [weak, op](platform::Control&) {
      if (auto p = std::static_pointer_cast<CollapsedPickerView>(weak.lock())) ((*p).*op)();
    };
  };
  o.prevButton->addTargetActionForControlEvents(on(&CollapsedPickerView::prevButtonPushed),
                                                platform::ControlEvents::TouchUpInside);
  o.nextButton->addTargetActionForControlEvents(on(&CollapsedPickerView::nextButtonPushed),
                                                platform::ControlEvents::TouchUpInside);
  return picker;
}

int CollapsedPickerView::askedRowCount() {
  auto ds = dataSource();
  return ds ? ds->numberOfRowsInCollapsedPickerView(*this) : 0;
}

void CollapsedPickerView::setCollapsedAnimated(bool collapse, bool animated) {
  auto& o = outlets_;
  auto keep = shared_from_this();
  int rows = askedRowCount();
  std::weak_ptr<View> weak = shared_from_this();
  auto changes = [&] {
    if (collapse || rows < 2) {
      o.cover->setAlpha(1);
      o.headerBgd->setBackgroundColor(themed(&KTTheme::header_bgd_transparent, Color::clearColor()));
      Rect list = o.tableView->frame();
      o.tableView->setFrame(Rect(list.origin, {list.size.width, kRowHeight}));
      Rect c = o.container->frame();
      o.container->setFrame(Rect(c.origin, {c.size.width, kRowHeight + kCollapsedContainerExtra}));
      o.tableView->setContentSize({200, o.tableView->contentSize().height});
      if (grayOverlay_) grayOverlay_->setAlpha(0);
      o.tableView->setScrollEnabled(false);
      collapsed_ = true;
      if (!animated) o.pickerBgdView->setAlpha(1);
      return;
    }
    double L = double(int(count_ * kRowHeight));
    if (L > kMaximumListHeight) {
      o.tableView->setScrollEnabled(true);
      L = kMaximumListHeight;
    }
    if (auto parent = superview(); parent && parent->frame().size.width != 0) {
      Rect list = o.tableView->frame();
      o.tableView->setFrame(Rect(list.origin, {list.size.width, L}));
      o.container->setFrame(Rect(frame().origin, {o.container->frame().size.width, L + kOpenContainerExtra}));
      o.tableView->setContentSize({200, o.tableView->contentSize().height});
    }
    // The collapsed bar scrolled the current row to the top; the open list must reach every row.
    double lowest = std::max(0.0, o.tableView->contentSize().height - o.tableView->bounds().size.height);
    platform::Point offset = o.tableView->contentOffset();
    if (offset.y > lowest) o.tableView->setContentOffset({offset.x, lowest});
    o.cover->setAlpha(0);
    o.headerBgd->setBackgroundColor(themed(&KTTheme::header_bgd, Color::clearColor()));
    if (!grayOverlay_) {
      grayOverlay_ = platform::Button::create();
      grayOverlay_->setBackgroundColor(Color::blackColor());
      grayOverlay_->addTargetActionForControlEvents(
          [weak](platform::Control&) {
            if (auto p = std::static_pointer_cast<CollapsedPickerView>(weak.lock())) p->collapseWithNoSelection();
          },
          platform::ControlEvents::TouchDown);
    }
    Rect screen = platform::Screen::mainScreen().bounds();
    double S = std::max(screen.size.width, screen.size.height);
    grayOverlay_->setFrame(Rect(0, 0, S, S));
    grayOverlay_->setAlpha(0);
    insertSubviewBelowSubview(grayOverlay_, o.container);
    auto overlay = grayOverlay_;
    View::animateWithDurationDelayOptionsAnimationsCompletion(1, 0.1, platform::AnimationOptions::CurveEaseOut,
                                                              [&] { overlay->setAlpha(kOverlayAlpha); });
    collapsed_ = false;
    o.pickerBgdView->setAlpha(0.3);
  };
  if (!animated) {
    changes();
    return;
  }
  bool collapsing = collapse || rows < 2;
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.3, 0, platform::AnimationOptions::BeginFromCurrentState, changes, [weak, collapsing](bool) {
        auto p = std::static_pointer_cast<CollapsedPickerView>(weak.lock());
        if (!p || !collapsing || !p->collapsed_) return;
        View::animateWithDurationDelayOptionsAnimationsCompletion(
            0.2, 0, 0, [&] { p->outlets_.pickerBgdView->setAlpha(1); },
            [weak](bool) {
              auto q = std::static_pointer_cast<CollapsedPickerView>(weak.lock());
              if (q && q->collapsed_ && q->grayOverlay_) q->grayOverlay_->removeFromSuperview();
            });
      });
}

bool CollapsedPickerView::setIndexAnimatedDisableDelegate(int index, bool animated, bool disableDelegate) {
  if (index <= 0) refreshButtons();
  if (index < 0 || (count_ > 0 && index > int(count_) - 1)) {
    KT_LOG(platform::stringWithFormat("%s: Index %d is out of bounds, size is %d", kIndexError, index, int(count_)));
    return false;
  }
  if (index == currentIndex_) return true;
  if (auto d = delegate(); d && !d->indexWillChangeTo(index)) return true;
  currentIndex_ = index;
  refreshButtons();
  if (!disableDelegate)
    if (auto d = delegate()) d->indexDidChangeTo(unsigned(index));
  scrollToCurrentIndex(animated);
  return true;
}

void CollapsedPickerView::scrollToCurrentIndex(bool animated) {
  if (count_ == 0 || currentIndex_ >= int(count_)) return;
  outlets_.tableView->scrollToRowAtIndexPathAtScrollPositionAnimated(
      IndexPath{0, currentIndex_}, platform::TableViewScrollPosition::Middle, animated);
}

void CollapsedPickerView::refreshButtons() {
  outlets_.nextButton->setEnabled(count_ > 0 && currentIndex_ < int(count_) - 1);
  outlets_.prevButton->setEnabled(currentIndex_ > 0);
}

void CollapsedPickerView::reloadData() {
  outlets_.tableView->reloadData();
  count_ = unsigned(std::max(0, askedRowCount()));
  if (count_ > 0) setIndex(0);
  else refreshButtons();
}

void CollapsedPickerView::nextButtonPushed() {
  if (!collapsed_) setCollapsedAnimated(true, true);
  if (currentIndex_ < int(count_) - 1) setIndexAnimated(currentIndex_ + 1, true);
}

void CollapsedPickerView::prevButtonPushed() {
  if (!collapsed_) setCollapsedAnimated(true, true);
  if (currentIndex_ > 0) setIndexAnimated(currentIndex_ - 1, true);
}

void CollapsedPickerView::collapseWithNoSelection() {
  setCollapsedAnimated(true, true);
  scrollToCurrentIndex(false);
}

bool CollapsedPickerView::pointInside(platform::Point point, const platform::Event* event) const {
  if (!collapsed_) return View::pointInside(point, event);
  return outlets_.container && outlets_.container->frame().containsPoint(point);
}

int CollapsedPickerView::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  count_ = unsigned(std::max(0, askedRowCount()));
  if (count_ <= 1 && outlets_.pickerSelectUpDownArrows) outlets_.pickerSelectUpDownArrows->setAlpha(0);
  return int(count_);
}

std::shared_ptr<platform::TableViewCell> CollapsedPickerView::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = CollapsedPickerTableViewCell::create(kCellIdentifier);
    cell->setBackgroundColor(Color::clearColor());
    auto selected = View::create();
    selected->setBackgroundColor(Color::clearColor());
    cell->setSelectedBackgroundView(selected);
    auto label = cell->textLabel();
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::fontWithName("HelveticaNeue", 20));
    Color text = themed(&KTTheme::header_text_main, Color::whiteColor());
    label->setTextColor(text);
    label->setHighlightedTextColor(text);
    label->setShadowColor(themed(&KTTheme::header_text_shadow, Color::clearColor()));
    label->setShadowOffset({0, 1});
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  auto ds = dataSource();
  cell->textLabel()->setText(ds ? ds->collapsedPickerViewTitleForIndex(*this, ip.row) : "");
  return cell;
}

void CollapsedPickerView::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const IndexPath& ip) {
  auto keep = shared_from_this();
  View::animateWithDuration(0.3, [&] {
    setCollapsedAnimated(!collapsed_, true);
    table.deselectRowAtIndexPathAnimated(ip, true);
  });
  if (collapsed_) {
    setIndexAnimatedDisableDelegate(ip.row, false, false);
    table.scrollToRowAtIndexPathAtScrollPositionAnimated(ip, platform::TableViewScrollPosition::Middle, false);
  }
}

}  // namespace kestroval
