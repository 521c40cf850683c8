#pragma once
// The small sheet in which a to-do item's subject is typed, for a new item (which may refer to a guide
// object) or for an item whose title changes. On a phone it slides up from the bottom over a dark mask
// with a bounce, rises above the keyboard while typing and can be dragged down by its title bar to close;
// on a tablet it is a small popup. It builds the item and hands it to its delegate, which saves it.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ThemedViewController.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/TextField.h"

namespace platform {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
class View;
}  // namespace platform

namespace kestroval {

class KTTodo;
class PopupNavigationViewController;
class TaskCreationSheetDelegate;
class TaskObjectDelegate;

class TaskCreationViewController : public ThemedViewController,
                                   public platform::TextFieldDelegate,
                                   public platform::GestureRecognizerDelegate {
 public:
  static constexpr const char* kInterfaceName = "TaskCreationViewController";
  static constexpr double kSheetHeight = 346;
  static constexpr double kHeaderHeight = 44;
  static constexpr double kKeyboardHeight = 216;
  static constexpr double kStatusBarHeight = 20;
  static constexpr double kPopupWidth = 320;
  static constexpr double kCreationPopupHeight = 340;
  static constexpr double kEditPopupHeight = 350;
  static constexpr double kSlideInDuration = 0.4;
  static constexpr double kBounceDuration = 0.8;
  static constexpr int kBounces = 2;
  static constexpr double kCloseDuration = 0.33;
  static constexpr double kKeyboardMoveDuration = 0.25;
  static constexpr double kMaskAlpha = 0.6;
  static constexpr double kEditMaskStartAlpha = 0.4;
  // Downward speed (points per second) past which a released drag closes the sheet.
  static constexpr double kFlickSpeed = 100;

  // The view argument is not used: the phone sheet always covers the main navigation stack.
  static std::shared_ptr<TaskCreationViewController> presentTaskCreationSheetWithDefaultNameTaskObjectInViewDelegate(
      const std::string& defaultName, std::shared_ptr<TaskObjectDelegate> taskObject,
      const std::shared_ptr<platform::View>& view, std::weak_ptr<TaskCreationSheetDelegate> delegate);
  // The description and the view are not used; an attachment text, when given, fills the reference area.
  static std::shared_ptr<TaskCreationViewController> presentTaskEditSheetWithTaskDefaultNameDescriptionAttachmentInViewDelegate(
      std::shared_ptr<KTTodo> task, const std::string& defaultName, const std::string& description,
      const std::optional<std::string>& attachment, const std::shared_ptr<platform::View>& view,
      std::weak_ptr<TaskCreationSheetDelegate> delegate);

  TaskCreationViewController() = default;

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  unsigned supportedInterfaceOrientations() const override;

  void show();
  void dismiss();
  void dismissComplete();
  void raiseModalWithKeyboard();
  void lowerModalWithKeyboard();
  void addButtonPressed();
  void cancelButtonPressed();
  void handlePan(platform::PanGestureRecognizer& pan);
  std::shared_ptr<platform::Label> renderTitle(const std::string& title) const;

  bool textFieldShouldBeginEditing(platform::TextField& field) override;
  bool textFieldShouldEndEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;
  bool gestureRecognizerShouldBegin(platform::GestureRecognizer& gesture) override;

  std::shared_ptr<TaskCreationSheetDelegate> delegate() const { return delegate_.lock(); }
  const std::shared_ptr<TaskObjectDelegate>& taskObject() const { return taskObject_; }
  std::shared_ptr<PopupNavigationViewController> pvc() const { return pvc_.lock(); }
  bool isEditEnabled() const { return isEditEnabled_; }
  const std::shared_ptr<KTTodo>& editTask() const { return editTask_; }
  bool isShowing() const { return isShowing_; }
  bool isAnimating() const { return isAnimating_; }
  double initialTouchPositionY() const { return initialTouchPositionY_; }
  std::shared_ptr<platform::Button> maskView() const { return maskView_; }

  std::shared_ptr<platform::ImageView> navbarBgd() const { return navbarBgd_; }
  std::shared_ptr<platform::Label> referenceLabel() const { return referenceLabel_; }
  std::shared_ptr<platform::Label> subjectLabel() const { return subjectLabel_; }
  std::shared_ptr<platform::Label> tapToEditLabel() const { return tapToEditLabel_; }
  std::shared_ptr<platform::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<platform::Button> addButton() const { return addButton_; }
  std::shared_ptr<platform::TextField> subjectField() const { return subjectField_; }
  std::shared_ptr<platform::Label> attachmentLabel() const { return attachmentLabel_; }
  std::shared_ptr<platform::View> referenceArea() const { return referenceArea_; }
  std::shared_ptr<platform::View> mainView() const { return mainView_; }
  std::shared_ptr<platform::View> contentView() const { return contentView_; }
  std::shared_ptr<platform::View> headerView() const { return headerView_; }
  std::shared_ptr<platform::Label> headerLabel() const { return headerLabel_; }
  std::shared_ptr<platform::PanGestureRecognizer> panRecognizer() const { return pan_; }

 private:
  // Fills the loaded sheet for an opening and shows it the phone's or the tablet's way.
  static void present(const std::shared_ptr<TaskCreationViewController>& sheet, const std::string& title,
                      double popupHeight, double maskStartAlpha);
  void presentOnPhone(const std::string& title, double maskStartAlpha);
  void presentOnTablet(const std::string& title, double popupHeight);
  void close();
  void setSwipeBackEnabled(bool enabled);
  double screenHeight() const;

  std::weak_ptr<TaskCreationSheetDelegate> delegate_;
  std::shared_ptr<TaskObjectDelegate> taskObject_;
  std::weak_ptr<PopupNavigationViewController> pvc_;
  std::shared_ptr<platform::ImageView> navbarBgd_;
  std::shared_ptr<platform::Label> referenceLabel_;
  std::shared_ptr<platform::Label> subjectLabel_;
  std::shared_ptr<platform::Label> tapToEditLabel_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> addButton_;
  std::shared_ptr<platform::TextField> subjectField_;
  std::shared_ptr<platform::Label> attachmentLabel_;
  std::shared_ptr<platform::View> referenceArea_;
  std::shared_ptr<platform::View> mainView_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::ImageView> inputBgd_;
  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::Label> headerLabel_;
  std::shared_ptr<platform::Button> maskView_;
  std::shared_ptr<platform::PanGestureRecognizer> pan_;
  bool isEditEnabled_ = false;
  std::shared_ptr<KTTodo> editTask_;
  double initialTouchPositionY_ = 0;
  bool isShowing_ = false;
  bool isAnimating_ = false;
};

}  // namespace kestroval
