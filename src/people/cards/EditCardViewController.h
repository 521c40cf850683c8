#pragma once
// Creates a contact card or changes one of the user's cards: title, company, e-mail, phone, web site and
// which of the user's linked accounts the card shows. SAVE checks the input (TITLE_REQUIRED,
// SOCIAL_REQUIRED, INVALID_EMAIL; blanks count as filled), builds a new card, saves it through the account
// actions (stored at once, then sent) and closes without waiting: the root of its own container dismisses
// it, a pushed editor pops. The fields are filled from the card once; typed text survives a trip away.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModalViewController.h"
#include "data/KTUserCard.h"
#include "platform/kit/TextField.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

namespace kestroval {

class KTCheckBox;

class EditCardViewController : public ModalViewController, public platform::TextFieldDelegate {
 public:
  static constexpr int kFirstFieldTag = 1000;
  static constexpr int kLastFieldTag = 1004;
  static constexpr double kFieldRowHeight = 44;
  static constexpr double kCheckRowHeight = 40;

  static std::shared_ptr<EditCardViewController> create();

  const std::optional<KTUserCard>& editCard() const { return editCard_; }
  void setEditCard(std::optional<KTUserCard> card) { editCard_ = std::move(card); }

  // The errors of the fields in their fixed order (empty: valid).
  std::vector<std::string> inputErrors() const;
  // Shows the INVALID_INPUT alert when the fields may not be saved.
  bool validInput();
  // The card a save sends, from the fields and boxes now.
  KTUserCard cardFromInput() const;
  void saveClicked();
  void saveCard() { saveClicked(); }

  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<platform::View> containerView() const { return containerView_; }
  std::shared_ptr<platform::View> podView() const { return podView_; }
  std::shared_ptr<platform::Label> introLabel() const { return introLabel_; }
  std::shared_ptr<platform::Button> saveOrAddButton() const { return saveOrAddButton_; }
  std::shared_ptr<platform::TextField> titleField() const { return fields_[0]; }
  std::shared_ptr<platform::TextField> companyField() const { return fields_[1]; }
  std::shared_ptr<platform::TextField> emailField() const { return fields_[2]; }
  std::shared_ptr<platform::TextField> phoneField() const { return fields_[3]; }
  std::shared_ptr<platform::TextField> webField() const { return fields_[4]; }
  std::shared_ptr<platform::ImageView> emailValidationImageView() const { return emailValidationImageView_; }
  std::shared_ptr<KTCheckBox> facebookCheck() const { return checks_[0]; }
  std::shared_ptr<KTCheckBox> twitterCheck() const { return checks_[1]; }
  std::shared_ptr<KTCheckBox> linkedinCheck() const { return checks_[2]; }
  std::shared_ptr<KTCheckBox> googleCheck() const { return checks_[3]; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override {}

  bool textFieldShouldReturn(platform::TextField& field) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  bool textFieldShouldChangeCharactersInRangeReplacementString(platform::TextField& field, platform::TextRange range,
                                                               const std::string& replacement) override;

 protected:
  EditCardViewController() = default;

 private:
  void localize();
  void sizeView();
  // Places the field rows, the linked-account rows and the save button top to bottom: a field row is
  // as tall as its wrapped text at rest.
  void layoutPod();
  void renderView();
  void setupScrollView();
  void close();

  std::optional<KTUserCard> editCard_;
  bool filledFromCard_ = false;

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::View> containerView_;
  std::shared_ptr<platform::View> podView_;
  std::shared_ptr<platform::ImageView> fieldPodBgd_;
  std::shared_ptr<platform::Label> introLabel_;
  std::shared_ptr<platform::Button> saveOrAddButton_;
  std::array<std::shared_ptr<platform::TextField>, 5> fields_;
  std::array<std::shared_ptr<platform::Label>, 5> fieldLabels_;
  std::shared_ptr<platform::Label> displayLinkedAccountsLabel_;
  std::array<std::shared_ptr<platform::Label>, 4> providerLabels_;
  std::array<std::shared_ptr<KTCheckBox>, 4> checks_;
  std::shared_ptr<platform::ImageView> emailValidationImageView_;
  std::vector<std::shared_ptr<platform::View>> dividers_;
};

}  // namespace kestroval
