#pragma once
// One of the user's contact cards drawn as a card: cover and avatar of the user, the name, the card's
// title, company, e-mail, phone and web site (each whole, wrapping where its line is too short), and the
// four social marks (bright when the card shows that account). A swipe reveals DELETE; the edit button
// opens the editor. The card-sharing overlay uses the same row without swipe menu or edit button, dimming
// the cards not chosen and letting the chosen glow.
#include <memory>

#include "data/KTUser.h"
#include "data/KTUserCard.h"
#include "ui/ContextMenuTableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class CardTableCell;

class CardTableCellDelegate {
 public:
  virtual ~CardTableCellDelegate() = default;
  virtual void deletePressedOnCard(CardTableCell& cell) = 0;
};

class CardTableCell : public ContextMenuTableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "CardTableCell";
  // The usual row and card; a card whose addresses wrap grows.
  static constexpr double kContentHeight = 150;
  static constexpr double kCardHeight = 140;
  static constexpr double kMenuWidth = 110;
  static constexpr double kDimAnimatedAlpha = 0.56;
  static constexpr double kDimAlpha = 0.4;
  static constexpr double kDimDuration = 0.15;
  static constexpr double kHighlightScale = 0.96;
  static constexpr double kHighlightDuration = 0.2;
  static constexpr double kMarkDimAlpha = 0.3;

  static std::shared_ptr<CardTableCell> create();
  // The row's height for a card of a user in a row of a width: kContentHeight, more where the name, title,
  // company or an address wraps.
  static double contentHeightForCardOfUserInRowWidth(const KTUserCard& card, const KTUser& user, double rowWidth);

  void setUp();
  void layoutCellWithCardWithUser(const KTUserCard& card, const KTUser& user);
  bool dim() const { return dim_; }
  void setDim(bool dim) { setDimShouldAnimate(dim, true); }
  void setDimShouldAnimate(bool dim, bool animate);
  bool glow() const { return glow_; }
  void setGlow(bool glow);
  bool slideToDeleteEnabled() const { return slideToDeleteEnabled_; }
  void setSlideToDeleteEnabled(bool enabled) { slideToDeleteEnabled_ = enabled; }
  std::shared_ptr<CardTableCellDelegate> cardTableCellDelegate() const { return cardDelegate_.lock(); }
  void setCardTableCellDelegate(std::weak_ptr<CardTableCellDelegate> delegate) { cardDelegate_ = std::move(delegate); }
  void deleteButtonPressed();

  std::shared_ptr<platform::View> cardContentView() const { return cardContentView_; }
  std::shared_ptr<platform::ImageView> avatar() const { return avatar_; }
  std::shared_ptr<platform::ImageView> cover() const { return cover_; }
  std::shared_ptr<platform::Label> name() const { return name_; }
  std::shared_ptr<platform::Label> title() const { return title_; }
  std::shared_ptr<platform::Label> company() const { return company_; }
  std::shared_ptr<platform::Label> email() const { return email_; }
  std::shared_ptr<platform::Label> phoneNumber() const { return phoneNumber_; }
  std::shared_ptr<platform::Label> webSite() const { return webSite_; }
  std::shared_ptr<platform::Label> emailHeader() const { return emailHeader_; }
  std::shared_ptr<platform::Label> phoneHeader() const { return phoneHeader_; }
  std::shared_ptr<platform::ImageView> fbIcon() const { return fbIcon_; }
  std::shared_ptr<platform::ImageView> twIcon() const { return twIcon_; }
  std::shared_ptr<platform::ImageView> liIcon() const { return liIcon_; }
  std::shared_ptr<platform::ImageView> googleIcon() const { return googleIcon_; }
  std::shared_ptr<platform::ImageView> cardGlow() const { return cardGlow_; }
  std::shared_ptr<platform::Button> editButton() const { return editButton_; }
  std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_; }

  void prepareForReuse() override;
  void setHighlighted(bool highlighted, bool animated = false) override;
  void layoutSubviews() override;

 protected:
  CardTableCell();

 private:
  bool dim_ = false;
  bool glow_ = false;
  bool slideToDeleteEnabled_ = true;
  std::weak_ptr<CardTableCellDelegate> cardDelegate_;
  std::shared_ptr<platform::View> menuView_;
  std::shared_ptr<platform::Button> deleteButton_;

  std::shared_ptr<platform::View> cardContentView_;
  std::shared_ptr<platform::ImageView> avatar_;
  std::shared_ptr<platform::ImageView> cover_;
  std::shared_ptr<platform::Label> name_;
  std::shared_ptr<platform::Label> title_;
  std::shared_ptr<platform::Label> company_;
  std::shared_ptr<platform::Label> email_;
  std::shared_ptr<platform::Label> phoneNumber_;
  std::shared_ptr<platform::Label> webSite_;
  std::shared_ptr<platform::Label> emailHeader_;
  std::shared_ptr<platform::Label> phoneHeader_;
  std::shared_ptr<platform::ImageView> fbIcon_;
  std::shared_ptr<platform::ImageView> twIcon_;
  std::shared_ptr<platform::ImageView> liIcon_;
  std::shared_ptr<platform::ImageView> googleIcon_;
  std::shared_ptr<platform::ImageView> cardGlow_;
  std::shared_ptr<platform::Button> editButton_;
};

}  // namespace kestroval
