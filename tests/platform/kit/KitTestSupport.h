#pragma once
// A phone-sized window on a manual clock, and a controller that writes down what it hears.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace kittest {

using Journal = std::vector<std::string>;

class RecordingController : public platform::ViewController {
 public:
  RecordingController(std::string name, std::shared_ptr<Journal> journal)
      : name_(std::move(name)), journal_(std::move(journal)) {
    setTitle(name_);
  }
  void viewDidLoad() override { note("load"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  void willMoveToParentViewController(platform::ViewController* parent) override {
    note(parent ? "willMoveToParent" : "willMoveToNoParent");
  }
  void didMoveToParentViewController(platform::ViewController* parent) override {
    note(parent ? "didMoveToParent" : "didMoveToNoParent");
  }
  const std::string& name() const { return name_; }

 private:
  void note(const std::string& what) { journal_->push_back(name_ + " " + what); }
  std::string name_;
  std::shared_ptr<Journal> journal_;
};

struct KitFixture {
  support::TempSandbox sandbox;
  support::ManualClockFixture clock;
  std::shared_ptr<platform::Window> window;
  KitFixture() {
    platform::Screen::usePhone();
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    window = platform::Window::create();
    window->makeKeyAndVisible();
  }
  ~KitFixture() {
    if (window) window->setRootViewController(nullptr);
  }
  void settle(double seconds = 1) { support::runMainLoopFor(seconds); }
};

}  // namespace kittest
