#pragma once
// The signed-in user's own contact cards: a row per card (tap or its edit button opens the editor, a swipe
// reveals DELETE, which deletes at once), an add button, pull-to-refresh from the service, and the card
// tutorial the first time the list appears for a user without cards. A refresh that cannot reach the
// service ends at once with the network alert; one that fails ends and shows the stored cards; cards still
// waiting to be uploaded stay in the list after a refresh.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModalViewController.h"
#include "data/KTUserCard.h"
#include "people/cards/CardTableCell.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/TableView.h"
#include "ui/KTTutorialManager.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class CardsListViewController : public ModalViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public ContextMenuTableViewCellDelegate,
                                public CardTableCellDelegate,
                                public platform::PullToRefreshHeaderDelegate,
                                public KTTutorialDelegate {
 public:
  static constexpr double kHeaderHeight = 44;
  static constexpr double kFooterHeight = 64;
  static constexpr double kRowHeight = CardTableCell::kContentHeight;

  static std::shared_ptr<CardsListViewController> create();

  const std::vector<KTUserCard>& cardArray() const { return cardArray_; }
  const std::string& currentUserID() const { return currentUserID_; }
  const std::optional<KTUserCard>& cardToEdit() const { return cardToEdit_; }
  std::shared_ptr<CardTableCell> cardExpanded() const { return cardExpanded_.lock(); }
  bool isLoading() const { return isLoading_; }
  std::shared_ptr<platform::TableView> cardsTableView() const { return cardsTableView_; }
  std::shared_ptr<platform::PullToRefreshHeader> refreshCardsView() const { return refreshCardsView_; }
  std::shared_ptr<platform::Button> addContactCardButton() const { return addContactCardButton_; }
  std::shared_ptr<platform::Label> themeHeaderLabel() const { return themeHeaderLabel_; }

  void addNewCard();
  void editButtonPressed(int tag);
  void deleteCardAtIndexPath(const KTUserCard& card, const platform::IndexPath& path);
  void updateEditButtonTags();
  void reloadCards();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override {}

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override {
    return rowHeightAt(table, path);
  }
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

  void contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) override;
  void contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) override;
  void deletePressedOnCard(CardTableCell& cell) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return isLoading_; }
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) override;

  void editTutorialCreateCardPressed() override { addNewCard(); }

 protected:
  CardsListViewController() = default;

 private:
  void readStoredCards();
  // The row of a card: taller when one of its addresses wraps.
  double rowHeightAt(const platform::TableView& table, const platform::IndexPath& path) const;
  void pushEditor(std::optional<KTUserCard> card);
  void finishLoading();
  void refreshAnswered();

  std::vector<KTUserCard> cardArray_;
  std::string currentUserID_;
  std::optional<KTUserCard> cardToEdit_;
  std::weak_ptr<CardTableCell> cardExpanded_;
  bool isLoading_ = false;
  unsigned refreshTurn_ = 0;

  std::shared_ptr<platform::TableView> cardsTableView_;
  std::shared_ptr<platform::PullToRefreshHeader> refreshCardsView_;
  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::ImageView> themeHeaderBgd_;
  std::shared_ptr<platform::View> themeHeaderKeyline_;
  std::shared_ptr<platform::Label> themeHeaderLabel_;
  std::shared_ptr<platform::ImageView> blurredCover_;
  std::shared_ptr<platform::Button> addContactCardButton_;
  std::shared_ptr<platform::Label> addContactCardLabel_;
};

}  // namespace kestroval
