// The left menu's header (guide name, place and dates over the list), its sponsor banner and its colours.
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "home/GuideMenuSupport.h"
#include "home/tablet/LeftMenuViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTDateUtils.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

using platform::Rect;

namespace {

constexpr double kHeaderTitleFontSize = 15;
constexpr double kHeaderSubFontSize = 11;
// The two maximum heights bound the measuring of wrapped text; a shorter text gets only the height
// it needs.
constexpr double kHeaderTitleMaxHeight = 200;
constexpr double kHeaderSub2MaxHeight = 40;
constexpr double kHeaderListGap = 2;

// Missing and empty text count alike, so either one hides its label and takes no room.
bool headerLabelHasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

void LeftMenuViewController::configureDetailHeader() {
  if (!guideTitleLabel_) return;
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  auto& sql = SQLManager::sharedSQLManager();
  std::optional<std::string> place;
  if (auto venue = sql.getVenue()) place = venue->cityStateString();
  std::optional<std::string> dates;
  if (guide && guide->startDate) dates = KTDateUtils::dateRangeStringForStartDateEndDate(guide->startDate, guide->endDate);
  setTitleTextAndSubLabelAndSublabel2(guide ? guide->name.value_or("") : "", place, dates);
  std::shared_ptr<const platform::Image> icon;
  if (guide && guide->icon)
    if (auto path = sql.pathForResource(*guide->icon)) icon = imageWithContentsOfResolutionIndependentFile(*path);
  if (!icon) icon = platform::Image::imageNamed("convention_image_blank");
  guideLogoImageView_->setImage(icon);
}

// Stacks the labels from the top down, each starting where the visible one above it ends, so the
// order of the steps matters. With a title ending at 40, the first sub label takes 40 to 51 and
// the second starts at 51; without the first, the second starts at 40.
void LeftMenuViewController::setTitleTextAndSubLabelAndSublabel2(const std::string& title,
                                                                  const std::optional<std::string>& sub1,
                                                                  const std::optional<std::string>& sub2) {
  if (!guideTitleLabel_) return;
  auto titleFont = platform::Font::fontWithName("HelveticaNeue", kHeaderTitleFontSize);
  auto subFont = platform::Font::fontWithName("HelveticaNeue-Light", kHeaderSubFontSize);
  // The labels must use the very fonts the text is measured with below, or the heights would not
  // fit.
  guideTitleLabel_->setFont(titleFont);
  addressLabel1_->setFont(subFont);
  addressLabel2_->setFont(subFont);

  Rect titleFrame = guideTitleLabel_->frame();
  titleFrame.size.height =
      ktSizeWithFontConstrainedToSize(title, titleFont, {titleFrame.size.width, kHeaderTitleMaxHeight}).height;
  guideTitleLabel_->setFrame(titleFrame);

  addressLabel1_->setHidden(!headerLabelHasText(sub1));
  if (headerLabelHasText(sub1)) {
    addressLabel1_->setText(*sub1);
    addressLabel1_->setFrame(Rect(titleFrame.origin.x, titleFrame.maxY(), addressLabel1_->frame().size.width, 11));
  }
  addressLabel2_->setHidden(!headerLabelHasText(sub2));
  if (headerLabelHasText(sub2)) {
    const double top = headerLabelHasText(sub1) ? addressLabel1_->frame().maxY() : titleFrame.maxY();
    const double width = addressLabel2_->frame().size.width;
    const double height = ktSizeWithFontConstrainedToSize(*sub2, subFont, {width, kHeaderSub2MaxHeight}).height;
    addressLabel2_->setFrame(Rect(titleFrame.origin.x, top, width, height));
    addressLabel2_->setText(*sub2);
  }
  guideTitleLabel_->setText(title);
  // Comes last because it adds up the heights and hidden flags set above.
  setTitleViewHeight();
}

// Fits the header to its visible labels, then gives the list the room between header and banner.
// Without a guide title view, only the list is placed, below whatever headerView() returns.
void LeftMenuViewController::setTitleViewHeight() {
  if (guideTitleView_) {
    if (brandingView_->isHidden()) {
      // With the branding hidden, the text block moves up into its place.
      Rect text = guideTitleTextView_->frame();
      text.origin.y = 0;
      guideTitleTextView_->setFrame(text);
    }
    // Each height is cut to a whole number before adding: 18.6, 11 and 13.4 make 42, not 43.
    // Hidden labels add nothing.
    int sum = 0;
    for (const auto& label : {addressLabel1_, addressLabel2_, guideTitleLabel_})
      if (!label->isHidden()) sum += static_cast<int>(label->frame().size.height);
    Rect header = guideTitleView_->frame();
    header.size.height = guideHeaderHeight(sum, brandingView_->isHidden(), brandingView_->frame().size.height);
    guideTitleView_->setFrame(header);
  }
  auto header = headerView();
  const double below = header->frame().origin.y + header->frame().size.height + kHeaderListGap;
  Rect list = tableViewContainerView_->frame();
  list.origin.y = below;
  // In a view 768 high with a header ending at 100, the list starts at 102 and gets 666, less the
  // banner's height when there are sponsors.
  list.size.height = view()->bounds().size.height - below -
                     (sponsorRotation_.empty() ? 0 : sponsorshipContainer_->frame().size.height);
  tableViewContainerView_->setFrame(list);
}

// Pins the banner to the bottom edge at the height for the orientation and ends the list where it
// begins. The list's top is kept as it is, so setTitleViewHeight has to have placed it. At a
// height of 1000 with a banner of 60 and a list top of 102, the banner starts at 940 and the list
// is 838 high.
void LeftMenuViewController::adjustSponsorshipFrame() {
  if (sponsorRotation_.empty() || !sponsorshipContainer_) return;
  auto orientation = platform::Application::sharedApplication().statusBarOrientation();
  const double banner = platform::isLandscape(orientation) ? kLandscapeBannerHeight : kPortraitBannerHeight;
  const double height = view()->bounds().size.height;
  Rect frame = sponsorshipContainer_->frame();
  sponsorshipContainer_->setFrame(Rect(frame.origin.x, height - banner, frame.size.width, banner));
  Rect list = tableViewContainerView_->frame();
  list.size.height = height - banner - list.origin.y;
  tableViewContainerView_->setFrame(list);
}

// Shows the next sponsor and hands the rotation a callback that calls this method again, so one
// call keeps the banners changing. With no sponsors it gives the list a fixed height, hides the
// banner and sets up no callback.
void LeftMenuViewController::chooseSponsor() {
  if (!sponsorshipContainer_) return;
  if (sponsorRotation_.empty()) {
    Rect list = tableViewContainerView_->frame();
    list.size.height = kListHeightWithoutSponsors;
    tableViewContainerView_->setFrame(list);
    tableViewContainerView_->setNeedsDisplay();
    sponsorshipContainer_->setHidden(true);
    return;
  }
  sponsorshipContainer_->setHidden(false);
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  const int guideId = guide ? guide->guideId() : 0;
  // The rotation is a member of this controller, so a strong pointer in its callback could keep
  // the controller alive through itself.
  std::weak_ptr<LeftMenuViewController> weakSelf = std::static_pointer_cast<LeftMenuViewController>(shared_from_this());
  sponsorRotation_.showNext(
      sponsorshipButton_, kSponsorTransition,
      [guideId](const Sponsor& sponsor) {
        // Whether to log is asked of the guide open when the banner is presented, while the id
        // logged is the one taken when chooseSponsor ran. With no guide open by then, nothing is
        // logged.
        auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
        if (open && open->optionsShouldLogEvents())
          AnalyticsLogger::logEventWithUserInfo("BannerPresented", {{"guide_id", guideId}, {"sponsor_id", sponsor.id}});
      },
      [weakSelf] {
        if (auto self = weakSelf.lock()) self->chooseSponsor();
      });
}

bool LeftMenuViewController::hasSponsorTimer() const { return sponsorRotation_.hasTimer(); }

double LeftMenuViewController::sponsorTimerInterval() const { return sponsorRotation_.timerInterval(); }

// Records the tap before looking at the link, so a tap on a sponsor without a usable address still
// counts. The guide id is 0 when no guide is open, and without a current sponsor nothing happens
// at all.
void LeftMenuViewController::showSponsorshipDetail() {
  const auto& sponsor = sponsorRotation_.current();
  if (!sponsor) return;
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  platform::Value record = {{"sponsor_id", sponsor->id},
                            {"guide_id", guide ? guide->guideId() : 0},
                            {"bannert_tapped_time_key", platform::Clock::currentTime()}};
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(record, "banner_tapped_key");
  auto link = KTURL::URLWithString(sponsor->url.value_or(""));
  if (!link) return;
  KTURLManager::sharedManager().launchUrlAsPopupInNavControllerWithSize(link, KTScreenShell::mainStack(),
                                                                        kSponsorPopupSize);
}

void LeftMenuViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  // The base class has taken the theme by now; the header's own views can be coloured only once
  // they exist.
  if (!guideTitleLabel_) return;
  using Name = KTTheme::ColorName;
  // Runs the setter only for a colour the theme has, so the views of a missing one keep what they
  // had.
  auto paint = [&](Name name, const auto& apply) {
    if (auto color = theme.color(name)) apply(*color);
  };
  paint(Name::left_pane_text, [&](const platform::Color& c) { guideTitleLabel_->setTextColor(c); });
  paint(Name::left_pane_bgd, [&](const platform::Color& c) { view()->setBackgroundColor(c); });
  paint(Name::left_pane_sub1, [&](const platform::Color& c) {
    for (const auto& label : {addressLabel1_, addressLabel2_, folderTitleLabel_}) label->setTextColor(c);
    // Normal and highlighted get the same colour, so the button titles do not change colour while
    // pressed.
    for (const auto& button : {guidesButton_, backButton_})
      for (unsigned state : {platform::ControlState::Normal, platform::ControlState::Highlighted})
        button->setTitleColorForState(c, state);
  });
  paint(Name::left_pane_divider, [&](const platform::Color& c) {
    for (const auto& border : {guideBorder_, navBorder_, folderBorder_}) border->setBackgroundColor(c);
  });
  paint(Name::left_pane_top_bgd, [&](const platform::Color& c) {
    brandingView_->setBackgroundColor(c);
    folderView_->setBackgroundColor(c);
  });
}

}  // namespace kestroval
