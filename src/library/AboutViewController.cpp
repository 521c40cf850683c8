/*
 * Builds the about screen in code and carries out its rows' actions: mail, phone, Twitter,
 * Facebook and web. loadView creates a standard and an enterprise layout but attaches neither to
 * the scroll view; viewDidLoad chooses one by KTAppInfo::isEnterprise, fills its tables and then
 * positions its blocks. That order matters, because a table has height 0 until its rows are in and
 * refreshed. The resulting size goes to the scroll view and to the preferred content size. Contact
 * details come from the application's settings, so the rows and their actions hold none
 * themselves.
 */
#include "library/AboutViewController.h"

#include <algorithm>

#include "app/KTAppInfo.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "library/AboutScreenSeams.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"
#include "ui/KTButtonTable.h"
#include "ui/KTObjectLink.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kAboutWidth = 320;
constexpr double kAboutMargin = 18;
// 320 less a margin of 18 on both sides gives 284.
constexpr double kAboutTableWidth = kAboutWidth - 2 * kAboutMargin;
constexpr double kAboutCaptionGap = 12;

// A missing setting becomes empty text, so callers can build rows and links without handling an
// optional.
std::string makerSetting(const char* key) { return KTAppInfo::textSetting(key).value_or(""); }

std::shared_ptr<platform::Label> aboutLabel(platform::Rect frame, double size, bool bold = false) {
  auto label = platform::Label::create(frame);
  label->setFont(platform::Font::fontWithName(bold ? "HelveticaNeue-Bold" : "HelveticaNeue", size));
  // Zero lifts the line limit, so a long translation wraps within the label's width.
  label->setNumberOfLines(0);
  return label;
}

// The table starts with height 0; its rows decide the height once they are added and refreshView
// has run.
std::shared_ptr<KTButtonTable> aboutTable(double y) {
  auto table = KTButtonTable::create({kAboutMargin, y, kAboutTableWidth, 0});
  // Called by hand because the table is made in code, where no nib loading would call it.
  table->awakeFromNib();
  table->setRowHeight(AboutViewController::kRowHeight);
  // The alpha of 0 makes the background fully transparent, so the themed colour behind the table
  // shows through.
  table->setBackgroundColor(platform::Color::colorWithWhite(0.969, 0));
  // The screen's own scroll view does the scrolling; the table is shown at full height inside it.
  table->setScrollEnabled(false);
  return table;
}

using AboutAction = void (AboutViewController::*)();

// Makes one row of a table. A null icon leaves out the image, and a null action gives a row with
// nothing to run, as the version rows need; those may pass a null screen too.
std::shared_ptr<KTObjectLink> aboutRow(const std::string& title, std::optional<std::string> subtitle2, const char* icon,
                                       const std::shared_ptr<AboutViewController>& screen, AboutAction action) {
  auto image = icon ? platform::Image::imageNamed(icon) : nullptr;
  std::shared_ptr<KTObjectLink> row;
  if (action) {
    // The handler holds the screen weakly: the screen owns the tables and they hold the rows, so a
    // strong capture would close a cycle. A tap that outlives the screen finds lock() empty and
    // does nothing.
    std::weak_ptr<AboutViewController> weak = screen;
    row = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        title, std::nullopt, std::move(subtitle2), image, screen, [weak, action](KTObjectLink&) {
          if (auto self = weak.lock()) ((*self).*action)();
        });
  } else {
    row = KTObjectLink::create(title, std::nullopt, std::move(subtitle2), image);
  }
  if (icon) row->setHasCover(false);
  return row;
}

}  // namespace

// The screen has to be owned by a shared_ptr from the start, because building the standard rows
// and opening the mail composer both call shared_from_this.
std::shared_ptr<AboutViewController> AboutViewController::create() {
  return std::shared_ptr<AboutViewController>(new AboutViewController());
}

// A title handed in is dropped; viewDidLoad puts the logo in the title's place.
void AboutViewController::setTitle(const std::string&) {}

// Creates the views of both layouts at starting frames. Most y values of the standard layout are
// replaced in stackStandardContent, and the enterprise text height and table position in
// buildEnterpriseContent, once text and rows are known.
void AboutViewController::loadView() {
  const auto bounds = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create({0, 0, bounds.size.width, bounds.size.height - 64});
  bgView_ = platform::View::create(root->bounds());
  scrollView_ = platform::ScrollView::create(root->bounds());
  // The screen is as large as whatever shows it (a popup on a tablet): the rows scroll within that, and
  // none lies below its edge out of reach.
  for (const auto& view : {root, bgView_, static_cast<std::shared_ptr<platform::View>>(scrollView_)})
    view->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(bgView_);
  root->addSubview(scrollView_);

  mainView_ = platform::View::create({0, 0, kAboutWidth, 560});
  headerBgd_ = platform::View::create({0, 0, kAboutWidth, 96});
  headerKeyline_ = platform::View::create({0, 96, kAboutWidth, 1});
  descriptionLabel_ = aboutLabel({kAboutMargin, 10, kAboutTableWidth, 76}, 13);
  checkusLabel_ = aboutLabel({kAboutMargin, 108, kAboutTableWidth, 20}, 13, true);
  contactusLabel_ = aboutLabel({kAboutMargin, 130, kAboutTableWidth, 20}, 12);
  contactTable_ = aboutTable(154);
  socialLabel_ = aboutLabel({kAboutMargin, 224, kAboutTableWidth, 20}, 13, true);
  likeUsLabel_ = aboutLabel({kAboutMargin, 246, kAboutTableWidth / 2, 20}, 12);
  followUsLabel_ = aboutLabel({kAboutMargin + kAboutTableWidth / 2, 246, kAboutTableWidth / 2, 20}, 12);
  supportTable_ = aboutTable(270);
  versionLabel_ = aboutLabel({kAboutMargin, 340, kAboutTableWidth, 20}, 12);
  versionTable_ = aboutTable(364);
  webTable_ = aboutTable(420);
  bottomBorder_ = platform::View::create({0, 559, kAboutWidth, 1});
  // The blocks stand at the heights their rows take and the content ends under the last: its height
  // follows them and never stretches them.
  mainView_->setAutoresizesSubviews(false);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           headerBgd_, headerKeyline_, descriptionLabel_, checkusLabel_, contactusLabel_, contactTable_, socialLabel_,
           likeUsLabel_, followUsLabel_, supportTable_, versionLabel_, versionTable_, webTable_, bottomBorder_})
    mainView_->addSubview(view);

  enterpriseView_ = platform::View::create({0, 0, kAboutWidth, 300});
  entHeaderBgd_ = platform::View::create({0, 0, kAboutWidth, 44});
  entPoweredByLabel_ = aboutLabel({kAboutMargin, 10, kAboutTableWidth, 24}, 13, true);
  entPoweredByLabel_->setText("Powered by Kestroval");
  entDescrip_ = aboutLabel({kAboutMargin, 60, kAboutTableWidth, 40}, 13);
  entVersionTable_ = aboutTable(120);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{entHeaderBgd_, entPoweredByLabel_,
                                                                                 entDescrip_, entVersionTable_})
    enterpriseView_->addSubview(view);
  setView(root);
}

void AboutViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  auto logo = platform::ImageView::create({0, 0, 120, 30});
  logo->setImage(platform::Image::imageNamed("logo.png"));
  logo->setContentMode(platform::ContentMode::ScaleAspectFit);
  navigationItem()->setTitleView(logo);
  auto drawer = KTScreenShell::drawer();
  // Runs after the base class's viewDidLoad, so a button set there is removed as well when there
  // is no drawer or its context menu is empty.
  if (!drawer || drawer->isContextMenuEmpty()) navigationItem()->setRightBarButtonItem(nullptr);
  if (KTAppInfo::isEnterprise()) {
    buildEnterpriseContent();
  } else {
    buildStandardContent();
  }
}

void AboutViewController::buildEnterpriseContent() {
  mainView_->removeFromSuperview();
  scrollView_->addSubview(enterpriseView_);
  entDescrip_->setText(platform::localizedString("ABOUTKT_DESC"));
  platform::Rect text = entDescrip_->frame();
  // Only the height is taken from the measurement; the label keeps its position and width.
  text.size.height = entDescrip_->sizeThatFits({kEnterpriseTextWidth, 0}).height;
  entDescrip_->setFrame(text);
  entVersionTable_->addEntry(aboutRow(platform::localizedString("VERSION"), KTAppInfo::bundleVersion().value_or(""),
                                      nullptr, nullptr, nullptr));
  // Refreshed before the frame is read, so the height the rows take is kept when the table is
  // moved.
  entVersionTable_->refreshView();
  platform::Rect table = entVersionTable_->frame();
  // The description starts at 60, so with a measured height of 50 the table goes to 110 plus
  // kEnterpriseVersionGap.
  table.origin.y = text.origin.y + text.size.height + kEnterpriseVersionGap;
  entVersionTable_->setFrame(table);
  keepContentSize();
}

// Fills the standard layout in a fixed order: texts first, since one caption's width is measured
// from its text, then the rows, then the refresh that gives the tables their heights, and the
// stacking last.
void AboutViewController::buildStandardContent() {
  scrollView_->addSubview(mainView_);
  descriptionLabel_->setText(platform::localizedString("ABOUTKT_DESC"));
  checkusLabel_->setText(platform::localizedString("ABOUTKT_CHECKUS"));
  contactusLabel_->setText(platform::localizedString("ABOUTKT_CONTACTUS"));
  socialLabel_->setText(platform::localizedString("ABOUTKT_SOCIAL"));
  likeUsLabel_->setText(platform::localizedString("ABOUT_FB"));
  followUsLabel_->setText(platform::localizedString("ABOUT_TWITTER"));
  // This caption shows the short version, while the row below it shows the bundle version.
  versionLabel_->setText(KTAppInfo::shortVersion().value_or(""));
  auto self = std::static_pointer_cast<AboutViewController>(shared_from_this());
  contactTable_->addEntry(aboutRow(makerSetting("KTMakerCommentsEmail"), std::nullopt, nullptr, self,
                                   &AboutViewController::emailButtonPressed));
  contactTable_->addEntry(aboutRow(makerSetting("KTMakerPhoneDisplay"), std::nullopt, nullptr, self,
                                   &AboutViewController::callKestroval));
  supportTable_->addEntry(aboutRow("Follow @" + makerSetting("KTMakerTwitterHandle"), std::nullopt, "icon_twitter", self,
                                   &AboutViewController::doFollowOnTwitter));
  supportTable_->addEntry(aboutRow("Kestroval on Facebook", std::nullopt, "share_fb_icon.png", self,
                                   &AboutViewController::doLikeOnFacebook));
  versionTable_->addEntry(aboutRow(platform::localizedString("VERSION"), KTAppInfo::bundleVersion().value_or(""),
                                   nullptr, nullptr, nullptr));
  webTable_->addEntry(aboutRow(makerSetting("KTMakerSiteDisplay"), std::nullopt, nullptr, self,
                               &AboutViewController::doGoToKestrovalURL));
  for (const auto& table : {contactTable_, supportTable_, versionTable_, webTable_}) table->refreshView();
  stackStandardContent();
  if (auto pattern = platform::Image::imageNamed("textured_dark_gray_bgd.png"))
    view()->setBackgroundColor(platform::Color::colorWithPatternImage(pattern));
}

// Walks down the page with a running y. It starts at 96 + 12 = 108, so with labels 20 high
// checkusLabel_ stands at 108, contactusLabel_ at 130 and contactTable_ at 154; from there on the
// heights of the rows decide.
void AboutViewController::stackStandardContent() {
  // Each block sits under the one before at the height its rows took.
  double y = headerKeyline_->frame().origin.y + 12;
  // Moves a view to y without touching its x or size, then advances y past it and the gap. The
  // order of the calls below is therefore the order on the screen.
  auto place = [&y](const std::shared_ptr<platform::View>& view, double gapAfter) {
    platform::Rect frame = view->frame();
    frame.origin.y = y;
    view->setFrame(frame);
    y += frame.size.height + gapAfter;
  };
  place(checkusLabel_, 2);
  place(contactusLabel_, 4);
  place(contactTable_, 16);
  place(socialLabel_, 2);
  // One caption line naming the rows below in their order: the Twitter row first, then Facebook.
  platform::Rect follow = followUsLabel_->frame();
  // Positioned by hand rather than with place, because it shares its line with likeUsLabel_ and
  // must not advance y.
  follow.origin = {kAboutMargin, y};
  follow.size.width = ktSizeWithFont(followUsLabel_->text(), followUsLabel_->font()).width;
  followUsLabel_->setFrame(follow);
  platform::Rect like = likeUsLabel_->frame();
  like.origin.x = follow.maxX() + kAboutCaptionGap;
  // The second caption gets what is left of the line. If the first is 100 wide it ends at 118, so
  // the second starts at 130 and is 302 - 130 = 172 wide. Once the first ends beyond 290 nothing
  // is left, and the max keeps the width from going negative.
  like.size.width = std::max(0.0, kAboutMargin + kAboutTableWidth - like.origin.x);
  likeUsLabel_->setFrame(like);
  // Advances y once for both captions of the line.
  place(likeUsLabel_, 4);
  place(supportTable_, 16);
  place(versionLabel_, 4);
  place(versionTable_, 12);
  place(webTable_, 20);
  platform::Rect border = bottomBorder_->frame();
  // y already includes the gap of 20 after the last table, so the border, 1 high, fills the last
  // point of the content.
  border.origin.y = y - 1;
  bottomBorder_->setFrame(border);
  platform::Rect content = mainView_->frame();
  // The height must be stored before keepContentSize, which reads it back from this frame.
  content.size.height = y;
  mainView_->setFrame(content);
  keepContentSize();
}

// Makes the same choice as viewDidLoad, so the view measured is the one attached to the scroll
// view.
std::shared_ptr<platform::View> AboutViewController::contentView() const {
  return KTAppInfo::isEnterprise() ? enterpriseView_ : mainView_;
}

// Sets the scrolling size again on each appearance from the frame already laid out; the preferred
// size stays as keepContentSize left it.
void AboutViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  scrollView_->setContentSize(contentView()->frame().size);
}

void AboutViewController::keepContentSize() {
  const platform::Size content = contentView()->frame().size;
  scrollView_->setContentSize(content);
  // A popup showing the screen takes the height of every row, as far as its window has room.
  setPreferredContentSize(content);
}

// Paints both layouts, attached or not, so it needs the views that loadView creates. A colour the
// theme lacks leaves the views concerned as they were.
void AboutViewController::applyTheme(const KTTheme& theme) {
  auto paint = [&](KTTheme::ColorName name, std::initializer_list<std::shared_ptr<platform::View>> views) {
    if (auto color = theme.color(name))
      for (const auto& view : views) view->setBackgroundColor(*color);
  };
  paint(KTTheme::ColorName::app_bgd, {mainView_, bgView_, enterpriseView_});
  paint(KTTheme::ColorName::header_bgd, {headerBgd_, entHeaderBgd_});
  paint(KTTheme::ColorName::header_keyline, {headerKeyline_, bottomBorder_});
  // These two labels lie on the header backgrounds and take the header's text colours. entDescrip_
  // starts at 60, below its 44 high header, and takes a body text colour instead.
  for (const auto& label : {descriptionLabel_, entPoweredByLabel_}) {
    if (auto color = theme.color(KTTheme::ColorName::header_text_main)) label->setTextColor(*color);
    if (auto color = theme.color(KTTheme::ColorName::header_text_shadow)) label->setShadowColor(*color);
  }
  if (auto color = theme.color(KTTheme::ColorName::text_sub1)) entDescrip_->setTextColor(*color);
}

void AboutViewController::emailButtonPressed() {
  // Without a way to send mail the user gets an alert, and no composer is created.
  if (!platform::MailComposeViewController::canSendMail()) {
    platform::AlertView::create("Please Setup Email Account on Device", "", {}, "OK")->show();
    return;
  }
  auto composer = platform::MailComposeViewController::create();
  composer->setSubject("");
  composer->setToRecipients({makerSetting("KTMakerMailRecipient")});
  // The false marks the body as plain text.
  composer->setMessageBodyIsHTML(kMailBody, false);
  // The composer does not close itself: it reports to its delegate, and the callback below
  // dismisses it.
  composer->setMailComposeDelegate(std::static_pointer_cast<AboutViewController>(shared_from_this()));
  if (auto nav = navigationController()) nav->presentViewControllerAnimatedCompletion(composer, true);
}

// The result is not looked at, so a sent, saved, cancelled or failed mail closes the composer
// alike. Dismissal goes through the navigation controller, which also presented it.
void AboutViewController::mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController&,
                                                                        platform::MailComposeResult) {
  if (auto nav = navigationController()) nav->dismissViewControllerAnimatedCompletion(true);
}

void AboutViewController::callKestroval() {
  // The number dialled is a setting of its own, apart from the KTMakerPhoneDisplay text that the
  // row shows.
  platform::Application::sharedApplication().openURL("tel://" + makerSetting("KTMakerPhoneDial"));
}

void AboutViewController::doFollowOnTwitter() {
  // Tested first because calling an empty std::function throws.
  if (auto& follow = AboutScreenSeams::shared().followUserOnTwitter) follow(makerSetting("KTMakerTwitterHandle"));
}

void AboutViewController::doLikeOnFacebook() {
  auto& application = platform::Application::sharedApplication();
  const std::string native = "fb://profile/" + makerSetting("KTMakerFacebookPageId");
  // The fb scheme can be opened only where an installed application handles it; otherwise the
  // page's web address is used.
  if (application.canOpenURL(native)) {
    application.openURL(native);
  } else {
    application.openURL(makerSetting("KTMakerFacebookPageURL"));
  }
}

void AboutViewController::doGoToKestrovalURL() {
  // As with the phone row, the address opened and the text shown, KTMakerSiteDisplay, are separate
  // settings.
  platform::Application::sharedApplication().openURL(makerSetting("KTMakerSiteURL"));
}

void AboutViewController::dismiss() {
  // Acts only when the screen was presented; one that has no presenting controller, such as a
  // screen merely pushed on a stack, stays where it is.
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true);
}

}  // namespace kestroval
