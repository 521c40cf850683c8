/*
 * Builds the page in two steps: loadView lays out empty views from the screen's bounds, then
 * viewDidLoad fills them from the current guide, the venue and the theme. Each of these may be
 * missing, and its part then falls back or stays out. The content is read once, at load, while
 * later layout passes only set the title again.
 */
#include "home/tablet/GuideCoverPage.h"

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "ui/KTDateUtils.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Rect;

namespace {

constexpr double kCoverPageMargin = 24;
constexpr double kCoverPageGap = 16;

}  // namespace

void GuideCoverPage::loadView() {
  using namespace platform::Autoresizing;
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create(screen);
  root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  const double width = screen.size.width;
  coverView_ = platform::ImageView::create(Rect(0, 0, width, kCoverHeight));
  coverView_->setAutoresizingMask(FlexibleWidth);
  coverView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  coverView_->setClipsToBounds(true);
  root->addSubview(coverView_);
  // The icon straddles the cover's lower edge: 260 - 88 / 2 puts its top at 216 and its bottom at
  // 304. It is added after the cover so that it lies on top.
  iconView_ = platform::ImageView::create(Rect(kCoverPageMargin, kCoverHeight - kIconSide / 2, kIconSide, kIconSide));
  iconView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  root->addSubview(iconView_);
  // The name starts 260 + 44 + 16 = 320 down, clear of the icon, and the details 40 below it at
  // 360.
  const double textTop = kCoverHeight + kIconSide / 2 + kCoverPageGap;
  nameLabel_ = platform::Label::create(Rect(kCoverPageMargin, textTop, width - 2 * kCoverPageMargin, 32));
  nameLabel_->setAutoresizingMask(FlexibleWidth);
  nameLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 26));
  root->addSubview(nameLabel_);
  detailLabel_ = platform::Label::create(Rect(kCoverPageMargin, textTop + 40, width - 2 * kCoverPageMargin, 44));
  detailLabel_->setAutoresizingMask(FlexibleWidth);
  detailLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 16));
  // Two lines, since viewDidLoad joins the place and the dates with a line break.
  detailLabel_->setNumberOfLines(2);
  root->addSubview(detailLabel_);
  setView(root);
}

void GuideCoverPage::viewDidLoad() {
  ModularViewController::viewDidLoad();
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  auto& sql = SQLManager::sharedSQLManager();
  const std::string name = guide ? guide->name.value_or("") : "";
  setTitle(name);
  nameLabel_->setText(name);
  std::string detail;
  if (auto venue = sql.getVenue()) detail = venue->cityStateString();
  if (guide && guide->startDate) {
    // The break goes in only after a place, so a guide without a venue does not start with an
    // empty line.
    if (!detail.empty()) detail += "\n";
    detail += KTDateUtils::dateRangeStringForStartDateEndDate(guide->startDate, guide->endDate);
  }
  detailLabel_->setText(detail);
  std::shared_ptr<const platform::Image> cover;
  if (guide)
    if (auto path = guide->pathForResource("expo-main.png")) cover = platform::Image::imageWithContentsOfFile(*path);
  // The guide's own picture comes first; the blurred cover stands in when there is no guide, no
  // such file or no readable image.
  if (!cover) cover = KTThemeManager::sharedManager().currentGuideBlurredCoverImage();
  coverView_->setImage(cover);
  std::shared_ptr<const platform::Image> icon;
  if (guide && guide->icon)
    if (auto path = sql.pathForResource(*guide->icon)) icon = imageWithContentsOfResolutionIndependentFile(*path);
  iconView_->setImage(icon ? icon : platform::Image::imageNamed("convention_image_blank"));
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto ground = theme->app_bgd()) view()->setBackgroundColor(*ground);
    if (auto cover = theme->header_bgd()) coverView_->setBackgroundColor(*cover);
    if (auto text = theme->text_main()) nameLabel_->setTextColor(*text);
    if (auto text = theme->text_sub1()) detailLabel_->setTextColor(*text);
  }
}

// The title's room follows the bar's width, which the pane gives it only once laid out (and anew after
// a turn): the title is set again whenever that width has changed.
void GuideCoverPage::viewDidLayoutSubviews() {
  ModularViewController::viewDidLayoutSubviews();
  auto nav = navigationController();
  const double width = nav ? nav->navigationBar()->frame().size.width : 0;
  // A width of 0 means no bar or one not laid out yet, so a later pass does the work. The stored
  // width starts at -1, so the first real one always counts as a change. It is stored before the
  // title is set, so a further pass at the same width stops here.
  if (width <= 0 || width == titledBarWidth_) return;
  titledBarWidth_ = width;
  reapplyTitle();
}

}  // namespace kestroval
