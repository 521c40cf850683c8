/*
 * Declares a section header view whose two subviews are made in create and recoloured by
 * applyTheme; the constructor alone leaves both pointers null, which is why it is protected and
 * creation goes through create.
 */
#pragma once
// The day line above a section of a feed list.
#include <memory>

#include "platform/kit/View.h"

namespace platform {
class Label;
}

namespace kestroval {

class RssTableHeader : public platform::View {
 public:
  static std::shared_ptr<RssTableHeader> create(const platform::Rect& frame);

  std::shared_ptr<platform::Label> timeLabel() const { return timeLabel_; }
  std::shared_ptr<platform::View> view() const { return view_; }
  void applyTheme();

 protected:
  explicit RssTableHeader(const platform::Rect& frame) : platform::View(frame) {}

 private:
  void setup();
  std::shared_ptr<platform::View> view_;
  std::shared_ptr<platform::Label> timeLabel_;
};

}  // namespace kestroval
