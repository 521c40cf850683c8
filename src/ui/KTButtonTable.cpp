#include "ui/KTButtonTable.h"

#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTInterfaces.h"
#include "ui/ObjectLinkCell.h"

namespace kestroval {

namespace {

struct HighlightLook {
  const char* image;
  platform::EdgeInsets caps;
  bool hidesBottomBorder;
};

// The highlight of a row by its place in the block.
HighlightLook highlightFor(int row, int count) {
  if (row == 0 && count == 1) return {"object_link_highlight_solo", {15, 40, 15, 40}, true};
  if (row == count - 1) return {"object_link_highlight_bottom_cap", {0, 40, 14, 40}, true};
  if (row == 0) return {"object_link_highlight_top_cap", {7, 41, 0, 40}, false};
  return {"object_link_highlight_mid_cap", {2, 2, 2, 2}, false};
}

}  // namespace

KTButtonTable::KTButtonTable(const platform::Rect& frame) : platform::View(frame) {
  setAutoresizesSubviews(true);
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
}

std::shared_ptr<KTButtonTable> KTButtonTable::create(const platform::Rect& frame) {
  return View::make<KTButtonTable>(frame);
}

void KTButtonTable::awakeFromNib() {
  platform::View::awakeFromNib();
  if (tableView_) tableView_->removeFromSuperview();
  tableView_ = platform::TableView::create(platform::Rect(0, 0, bounds().size.width, 450), platform::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  auto self = std::static_pointer_cast<KTButtonTable>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  tableView_->setBackgroundColor(platform::Color::clearColor());
  addSubview(tableView_);
  entries_.clear();
  entries_.reserve(5);
  rowBackgroundColor_ = platform::Color::clearColor();
  setThemeBrightness(0);
}

void KTButtonTable::setThemeBrightness(int brightness) {
  themeBrightness_ = brightness;
  if (background_) background_->removeFromSuperview();
  auto image = platform::Image::imageNamed(brightness == 1 ? "button_group_bgd_dark" : "segmented-button-bgd");
  background_ = platform::ImageView::create(platform::Rect(2, 0, bounds().size.width - 2, kRowHeight));
  if (image) background_->setImage(image->stretchableImageWithLeftCapWidthTopCapHeight(8, 8));
  background_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  if (tableView_) {
    insertSubviewBelowSubview(background_, tableView_);
  } else {
    insertSubviewAtIndex(background_, 0);
  }
  if (tableView_) tableView_->reloadData();
}

void KTButtonTable::addEntry(std::shared_ptr<KTObjectLink> entry) {
  if (entry) entries_.push_back(std::move(entry));
}

void KTButtonTable::refreshView() {
  double height = static_cast<double>(entries_.size()) * kRowHeight + 2;
  for (platform::View* view : {static_cast<platform::View*>(background_.get()), static_cast<platform::View*>(this),
                               static_cast<platform::View*>(tableView_.get())}) {
    if (!view) continue;
    auto frame = view->frame();
    frame.size.height = height;
    view->setFrame(frame);
  }
  if (tableView_) tableView_->reloadData();
  setNeedsLayout();
  layoutIfNeeded();
  setNeedsDisplay();
}

double KTButtonTable::rowHeight() const { return tableView_ ? tableView_->rowHeight() : kRowHeight; }
void KTButtonTable::setRowHeight(double height) {
  if (tableView_) tableView_->setRowHeight(height);
}
platform::Color KTButtonTable::backgroundColor() const {
  return tableView_ ? tableView_->backgroundColor() : platform::View::backgroundColor();
}
void KTButtonTable::setBackgroundColor(const platform::Color& color) {
  if (tableView_) tableView_->setBackgroundColor(color);
}
bool KTButtonTable::isScrollEnabled() const { return tableView_ && tableView_->isScrollEnabled(); }
void KTButtonTable::setScrollEnabled(bool on) {
  if (tableView_) tableView_->setScrollEnabled(on);
}

int KTButtonTable::tableViewNumberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(entries_.size()); }

std::optional<double> KTButtonTable::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kRowHeight;
}

void KTButtonTable::styleCell(ObjectLinkCell& cell, int row) {
  // Chosen on every use: a reused row may sit at another place in the block than before.
  auto look = highlightFor(row, static_cast<int>(entries_.size()));
  if (auto image = platform::Image::imageNamed(look.image)) {
    cell.highlightImage()->setImage(image->resizableImageWithCapInsets(look.caps));
  }
  cell.bottomBorder()->setHidden(look.hidesBottomBorder);
  cell.setThemeBrightness(themeBrightness_);
  if (themeBrightness_ == 1) {
    auto border = platform::Image::imageNamed("dark_border");
    cell.bottomBorder()->setImage(border);
    cell.bottomBorder()->setAlpha(0.3);
    cell.coverView()->setHidden(true);
    auto arrow = platform::Image::imageNamed("table-row-arrow-black");
    cell.arrowImage()->setImage(arrow);
    cell.arrowImage()->setHighlightedImage(arrow);
    cell.title()->setFont(platform::Font::boldSystemFontOfSize(16));
    cell.rowCover()->setHighlightedImage(border);
    cell.rowCover()->setAlpha(0.2);
  }
}

std::shared_ptr<platform::TableViewCell> KTButtonTable::tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                                       const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ObjectLinkCell>(table.dequeueReusableCellWithIdentifier(ObjectLinkCell::kReuseIdentifier));
  if (!cell) {
    registerSharedInterfaces();
    auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("ObjectLinkCell");
    cell = loaded ? std::dynamic_pointer_cast<ObjectLinkCell>(loaded->firstObject()) : nullptr;
    if (!cell) return platform::TableViewCell::create();
  }
  auto frame = cell->frame();
  cell->setFrame(platform::Rect(frame.origin.x, frame.origin.y, table.bounds().size.width, kRowHeight));
  styleCell(*cell, path.row);
  if (path.row >= 0 && path.row < static_cast<int>(entries_.size())) cell->loadEntry(*entries_[path.row]);
  cell->setBackgroundColor(rowBackgroundColor_);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Blue);
  table.setBackgroundColor(platform::Color::clearColor());
  return cell;
}

void KTButtonTable::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  // Kept alive through the action: the action may drop the block that holds it.
  auto self = shared_from_this();
  if (path.row >= 0 && path.row < static_cast<int>(entries_.size())) {
    auto entry = entries_[path.row];
    entry->performObjectLinkSelector();
  }
  table.deselectRowAtIndexPathAnimated(path, false);
}

}  // namespace kestroval
