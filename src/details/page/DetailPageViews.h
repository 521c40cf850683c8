#pragma once
// The views a detail page is laid out from, the same for every detail page: the table whose rows are the
// page's stacked views, the picture area behind the table's top (with the picture and a second image
// kept below it), the sticky subtitle header that fades in once the title has scrolled away, the filler
// below the last row, the cover laid over the description until it has loaded, and the footer container
// with its button at the bottom.
#include <memory>

#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"
#include "ui/KTFooterButton.h"
#include "ui/KTTableView.h"

namespace kestroval {

class KTTheme;

struct DetailPageViews {
  // How the sticky header shows its second text: under the title (a time range) or at its right end.
  enum class SubheaderStyle { TwoLines, TitleAndRight };

  struct Options {
    double footerHeight = 60;
    SubheaderStyle subheaderStyle = SubheaderStyle::TwoLines;
  };

  static constexpr double kPicturePhoneHeight = 180;
  static constexpr double kPictureTabletPortraitHeight = 214;
  static constexpr double kPictureTabletLandscapeHeight = 286;
  static constexpr double kSubheaderHeight = 44;

  // Builds the views into root (which keeps its frame): picture area, table, filler, footer. The sticky
  // header is made but not placed: the page adds it where its load puts it.
  static DetailPageViews build(platform::View& root, const Options& options);

  // Colours of the header texts, the keyline, the header background and the filler; the guide's blurred
  // cover under the sticky header.
  void applyTheme(const KTTheme& theme) const;

  std::shared_ptr<KTTableView> tableView;
  std::shared_ptr<platform::View> imageEntireView;
  std::shared_ptr<platform::ImageView> imageView;
  std::shared_ptr<platform::ImageView> decorImageView;
  std::shared_ptr<platform::View> footerContainer;
  std::shared_ptr<KTFooterButton> footerButton;
  std::shared_ptr<platform::View> bgFiller;
  std::shared_ptr<platform::View> subTitleHeaderView;
  std::shared_ptr<platform::Label> subTitleLabel;
  std::shared_ptr<platform::Label> subTitleDetailLabel;
  std::shared_ptr<platform::View> bottomBorder;
  std::shared_ptr<platform::View> bottomShine;
  std::shared_ptr<platform::View> headerBgd;
  std::shared_ptr<platform::ImageView> blurredCover;
};

}  // namespace kestroval
