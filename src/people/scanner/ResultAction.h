#pragma once
// What a scanned code asks for: the common base of the scanner's actions. The controller that performs
// an action answers ResultActionDelegate and becomes its delegate.
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

namespace kestroval {

class ResultActionDelegate;

class ResultAction : public std::enable_shared_from_this<ResultAction> {
 public:
  virtual ~ResultAction() = default;
  virtual std::string title() const;
  virtual void performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                        bool shouldConfirm);
  std::shared_ptr<ResultActionDelegate> delegate() const { return delegate_.lock(); }

 protected:
  ResultAction() = default;
  // Keeps the controller (as the delegate, when it answers ResultActionDelegate).
  void keepController(const std::shared_ptr<platform::ViewController>& controller);
  void reportCompletion();
  // Nothing on screen follows (an address handed on, a refusal already shown).
  void reportEndWithoutCompletion();
  std::shared_ptr<platform::ViewController> controller() const { return controller_.lock(); }

 private:
  std::weak_ptr<ResultActionDelegate> delegate_;
  std::weak_ptr<platform::ViewController> controller_;
};

}  // namespace kestroval
