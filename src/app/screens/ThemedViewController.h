#pragma once
// The base of the application's screens: the colour theme is applied when the view has loaded, the view
// stays clear of the bars, and the stack's themed bar sets itself up before the screen shows.
#include "platform/kit/ViewController.h"

namespace kestroval {

class KTTheme;

class ThemedViewController : public platform::ViewController {
 public:
  // Both empty here; screens colour their views in them.
  virtual void applyTheme(const KTTheme& theme);
  virtual void applyTheme();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};

}  // namespace kestroval
