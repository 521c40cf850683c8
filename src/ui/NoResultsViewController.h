#pragma once
// The message shown in place of search results (for instance while the typed text is too short). Its view
// comes from the interface file "NoResultsViewController".
#include <memory>
#include <string>

#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

class NoResultsViewController : public platform::ViewController {
 public:
  static std::shared_ptr<NoResultsViewController> create();
  std::shared_ptr<platform::Label> noResultsLabel() const { return noResultsLabel_.lock(); }
  const std::string& messageString() const { return messageString_; }
  void setMessageString(const std::string& message);
  void loadView() override;

 protected:
  NoResultsViewController() = default;

 private:
  std::weak_ptr<platform::Label> noResultsLabel_;
  std::string messageString_;
};

}  // namespace kestroval
