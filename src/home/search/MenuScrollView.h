#pragma once
// The home grid's scroll view: icons react at once, a touch that began on an icon may still become a
// scroll, and while the first page shows, any touch within the first page's width counts as inside the
// grid (so a pull that starts above or below the icons still moves it).
#include <memory>

#include "platform/kit/ScrollView.h"

namespace platform {
class SearchBar;
}

namespace kestroval {

class MenuScrollView : public platform::ScrollView {
 public:
  static std::shared_ptr<MenuScrollView> create(const platform::Rect& frame = {});

  // Kept for the home screen; the view itself does not use it.
  std::shared_ptr<platform::SearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(std::weak_ptr<platform::SearchBar> bar) { searchBar_ = std::move(bar); }

  void setup();
  virtual bool touchesShouldCancelInContentView(const platform::View&) const { return true; }
  bool pointInside(platform::Point point, const platform::Event* event) const override;

 protected:
  explicit MenuScrollView(const platform::Rect& frame);

 private:
  std::weak_ptr<platform::SearchBar> searchBar_;
};

}  // namespace kestroval
