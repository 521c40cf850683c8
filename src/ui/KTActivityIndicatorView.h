#pragma once
// The web screens' loading indicator: three dot images cross-faded in turn, for at most 31 steps.
// Loaded from the interface "KTActivityIndicatorView".
#include <deque>
#include <memory>
#include <string>

#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTActivityIndicatorView : public platform::View {
 public:
  static constexpr int kMaxRepeats = 30;
  static constexpr double kFadeDuration = 0.3;
  static constexpr double kFadeDelay = 0.07;

  static std::shared_ptr<KTActivityIndicatorView> create();
  static std::shared_ptr<KTActivityIndicatorView> createWithFrame(const platform::Rect& frame);

  void showActivityIndicator();
  void hideActivityIndicator();
  bool shouldAnimate() const { return shouldAnimate_; }
  int repeatCount() const { return repeatCount_; }
  std::shared_ptr<platform::ImageView> imageViewA() const { return a_; }
  std::shared_ptr<platform::ImageView> imageViewB() const { return b_; }
  void setImageViews(std::shared_ptr<platform::ImageView> a, std::shared_ptr<platform::ImageView> b);
  // The name of the image B shows now (the dot fading in).
  const std::string& currentImageName() const { return currentName_; }

 protected:
  explicit KTActivityIndicatorView(const platform::Rect& frame);

 private:
  void step();
  // Takes the last name of the queue and moves it to the front.
  std::string rotateQueue();

  std::shared_ptr<platform::ImageView> a_;
  std::shared_ptr<platform::ImageView> b_;
  std::deque<std::string> queue_;
  std::string currentName_;
  bool shouldAnimate_ = false;
  int repeatCount_ = 0;
  unsigned run_ = 0;  // a show after a hide starts a new run; completions of an older one stop there
};

}  // namespace kestroval
