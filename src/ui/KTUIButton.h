#pragma once
// A button that carries any object for its handler (the map's callout button keeps its place's record).
#include <any>
#include <memory>

#include "platform/kit/Button.h"

namespace kestroval {

class KTUIButton : public platform::Button {
 public:
  static std::shared_ptr<KTUIButton> create(const platform::Rect& frame = {}) { return View::make<KTUIButton>(frame); }
  const std::any& obj() const { return obj_; }
  void setObj(std::any obj) { obj_ = std::move(obj); }

 protected:
  explicit KTUIButton(const platform::Rect& frame) : platform::Button(frame) {}

 private:
  std::any obj_;
};

}  // namespace kestroval
