#pragma once
// The inside of a callout bubble, from the layout "AnnotationCalloutContentView": a title, a subtitle and
// an arrow button that opens the callout's application link or runs its action. It sizes itself to its
// texts.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/routing/KTURL.h"
#include "platform/kit/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class AnnotationCalloutContentView : public platform::View {
 public:
  static constexpr const char* kInterfaceName = "AnnotationCalloutContentView";
  static constexpr double kMinimumHeight = 45;
  // The layout's views; registered once.
  static void registerInterface();
  // A content view from the layout (registered on first use).
  static std::shared_ptr<AnnotationCalloutContentView> loadFromInterface();

  void layoutWithTitleSubtitleAndURL(const std::string& title, const std::optional<std::string>& subtitle,
                                     std::shared_ptr<KTURL> url);
  void layoutWithTitleSubtitleAndInvocation(const std::string& title, const std::optional<std::string>& subtitle,
                                            std::function<void()> invocation);
  // The arrow's action: the stored action once, on the next turn of the main run loop, else the link.
  void launchLink();
  void setCenter(platform::Point center) override;

  std::shared_ptr<platform::Label> labelTitle() const { return labelTitle_; }
  std::shared_ptr<platform::Label> labelSubtitle() const { return labelSubtitle_; }
  std::shared_ptr<platform::Button> buttonArrow() const { return buttonArrow_; }
  std::shared_ptr<KTURL> url() const { return url_; }
  bool hasInvocation() const { return bool(invocation_); }

  explicit AnnotationCalloutContentView(const platform::Rect& frame) : platform::View(frame) {}

 private:
  void layoutTexts(const std::string& title, const std::optional<std::string>& subtitle, bool withArrow);

  std::shared_ptr<platform::Label> labelTitle_;
  std::shared_ptr<platform::Label> labelSubtitle_;
  std::shared_ptr<platform::Button> buttonArrow_;
  std::shared_ptr<KTURL> url_;
  std::function<void()> invocation_;
};

}  // namespace kestroval
