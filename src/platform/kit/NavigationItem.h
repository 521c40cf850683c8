#pragma once
// What a navigation bar shows for one controller: title or title view, the bar button items on either
// side, the back item offered to the next controller, and whether the back button is hidden.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class BarButtonItem;
class View;

class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
 public:
  static std::shared_ptr<NavigationItem> create(const std::string& title = "");

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(const std::string& prompt);
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);

  // The first of the left or right items (none when there are none).
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  // Right items run from the bar's right edge leftwards.
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  // The item the bar shows as back button on the item above this one.
  std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool hides, bool animated = false);
  bool leftItemsSupplementBackButton() const { return supplementBack_; }
  void setLeftItemsSupplementBackButton(bool on);

  // Told when anything the bar shows changes.
  void setChangeHandler(std::function<void()> handler);

 private:
  NavigationItem() = default;
  void changed();
  void watch(const std::vector<std::shared_ptr<BarButtonItem>>& items);
  std::string title_;
  std::string prompt_;
  std::shared_ptr<View> titleView_;
  std::vector<std::shared_ptr<BarButtonItem>> left_;
  std::vector<std::shared_ptr<BarButtonItem>> right_;
  std::shared_ptr<BarButtonItem> back_;
  bool hidesBack_ = false;
  bool supplementBack_ = false;
  std::function<void()> onChange_;
};

}  // namespace platform
