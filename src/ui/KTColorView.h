#pragma once
// A coloured line that keeps its colour while a table row is highlighted or selected: the row clears the
// backgrounds of its subviews then, so plain background writes are ignored and the colour is changed only
// through setColor.
#include <memory>

#include "platform/kit/View.h"

namespace kestroval {

class KTColorView : public platform::View {
 public:
  static std::shared_ptr<KTColorView> create(const platform::Rect& frame = {});
  platform::Color color() const { return backgroundColor(); }
  void setColor(const platform::Color& color) { View::setBackgroundColor(color); }
  void setBackgroundColor(const platform::Color&) override {}

 protected:
  explicit KTColorView(const platform::Rect& frame) : View(frame) { setKeepsBackgroundWhenRowIsLit(true); }
};

}  // namespace kestroval
