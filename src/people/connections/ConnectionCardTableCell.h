#pragma once
// One contact card a connection shared with the user, as a block of the connection's profile: title and
// company on top, then the fields e-mail, phone, web site, Facebook, Twitter, LinkedIn and Google, each in
// a container of its own (consecutive tags up to 5006, divider tagged 123). Empty fields fold away and the
// block shrinks with them. Every field is named in the caption column; a social field's mark stands at its
// right end. A tap on a field opens it as an address when its text makes a safe one.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "data/KTUserCard.h"
#include "platform/kit/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class ConnectionCardTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ConnectionCardTableCell";
  static constexpr int kFirstContainerTag = 5000;
  static constexpr int kLastContainerTag = 5006;
  static constexpr int kDividerTag = 123;
  static constexpr double kFieldHeight = 36;
  static constexpr double kHeightWithCompany = 333;
  static constexpr double kHeightWithoutCompany = 313;
  static constexpr double kCompanyShift = 20;
  // The containers in display order.
  enum Field { kEmail = 0, kPhone, kWeb, kFacebook, kTwitter, kLinkedIn, kGoogle, kFieldCount };

  static std::shared_ptr<ConnectionCardTableCell> create();
  // The block's height in a row of a width: an e-mail, phone or web address that one line cannot hold
  // wraps, and its field grows to show it whole.
  static double heightForUserCard(const KTUserCard& card, double width = 320);

  void layoutWithCard(const KTUserCard& card);
  // Folds the container away when the label is empty, unfolds it when it has text again.
  void hideIfEmptyContainer(platform::Label& label, platform::View& container);

  // The address a tap on the field opens; none when its text makes no safe address.
  std::optional<std::string> addressForField(Field field) const;
  void emailPressed() { openField(kEmail); }
  void phonePressed() { openField(kPhone); }
  void webPressed() { openField(kWeb); }
  void facebookPressed() { openField(kFacebook); }
  void twitterPressed() { openField(kTwitter); }
  void linkedinPressed() { openField(kLinkedIn); }
  void googlePressed() { openField(kGoogle); }

  const std::optional<KTUserCard>& userCard() const { return userCard_; }
  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> companyLabel() const { return companyLabel_; }
  std::shared_ptr<platform::Label> emailTitleLabel() const { return emailTitleLabel_; }
  std::shared_ptr<platform::Label> phoneTitleLabel() const { return phoneTitleLabel_; }
  // The field's name in the caption column ("email", "web", "twitter"...).
  std::shared_ptr<platform::Label> captionLabel(Field field) const { return captions_[field]; }
  std::shared_ptr<platform::Label> fieldLabel(Field field) const { return labels_[field]; }
  std::shared_ptr<platform::View> container(Field field) const { return containers_[field]; }
  std::shared_ptr<platform::Button> fieldButton(Field field) const { return buttons_[field]; }
  std::shared_ptr<platform::View> userDetailsContainer() const { return userDetailsContainer_; }

 protected:
  ConnectionCardTableCell();

 private:
  void openField(Field field);
  void layoutSubviews() override;

  std::optional<KTUserCard> userCard_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> companyLabel_;
  std::shared_ptr<platform::Label> emailTitleLabel_;
  std::shared_ptr<platform::Label> phoneTitleLabel_;
  std::shared_ptr<platform::View> userDetailsContainer_;
  std::array<std::shared_ptr<platform::View>, kFieldCount> containers_;
  std::array<std::shared_ptr<platform::Label>, kFieldCount> labels_;
  std::array<std::shared_ptr<platform::Label>, kFieldCount> captions_;
  std::array<std::shared_ptr<platform::Button>, kFieldCount> buttons_;
};

}  // namespace kestroval
