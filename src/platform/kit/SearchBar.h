#pragma once
// A bar with a search field, an optional cancel button and an optional scope bar under it. Typing goes
// through the field; the bar tells its delegate about editing, text changes, the search key, the cancel
// button and the chosen scope.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/TextField.h"
#include "platform/kit/View.h"

namespace platform {

class Button;
class SearchBar;
class SegmentedControl;

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  virtual bool searchBarShouldChangeTextInRangeReplacementText(SearchBar&, TextRange, const std::string&) {
    return true;
  }
  virtual void searchBarTextDidChange(SearchBar&, const std::string& /*searchText*/) {}
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
  virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar&, int /*selectedScope*/) {}
};

enum class SearchBarStyle { Default, Prominent, Minimal };

class SearchBar : public View {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kScopeBarHeight = 44;
  static constexpr double kCancelButtonWidth = 68;
  static std::shared_ptr<SearchBar> create(Rect frame = {});
  ~SearchBar() override;

  const std::string& text() const;
  // Setting the text in code tells the delegate nothing, as on the platform.
  void setText(const std::string& text);
  const std::string& placeholder() const;
  void setPlaceholder(const std::string& placeholder);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(const std::string& prompt) { prompt_ = prompt; setNeedsLayout(); }
  std::shared_ptr<TextField> searchField() const { return field_; }
  std::shared_ptr<Button> cancelButton() const { return cancel_; }

  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool shows, bool animated = false);
  const std::vector<std::string>& scopeButtonTitles() const { return scopeTitles_; }
  void setScopeButtonTitles(std::vector<std::string> titles);
  int selectedScopeButtonIndex() const { return selectedScope_; }
  // In code: the delegate is not told.
  void setSelectedScopeButtonIndex(int index);
  bool showsScopeBar() const { return showsScopeBar_; }
  void setShowsScopeBar(bool shows);
  std::shared_ptr<SegmentedControl> scopeBar() const { return scopeBar_; }

  SearchBarStyle searchBarStyle() const { return style_; }
  void setSearchBarStyle(SearchBarStyle style) { style_ = style; setNeedsDisplay(); }
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color) { barTint_ = color; setNeedsDisplay(); }
  std::shared_ptr<const Image> backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<const Image> image) { backgroundImage_ = std::move(image); setNeedsDisplay(); }
  // The plain colour the bar fills itself with: none when it draws a background picture or no background.
  std::optional<Color> backgroundFillColor() const;

  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  // A search display controller hears the same events after the delegate (it never answers questions).
  void setSearchDisplayListener(std::weak_ptr<SearchBarDelegate> listener) { listener_ = std::move(listener); }

  // What a person does: type into the field (it becomes first responder first), press search, cancel,
  // pick a scope.
  bool typeText(const std::string& text);
  void pressSearchButton();
  void pressCancelButton();
  void selectScopeButtonAtIndex(int index);

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit SearchBar(const Rect& frame);

 private:
  struct FieldDelegate;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancel_;
  std::shared_ptr<SegmentedControl> scopeBar_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  std::string prompt_;
  bool showsCancel_ = false;
  std::vector<std::string> scopeTitles_;
  int selectedScope_ = 0;
  bool showsScopeBar_ = false;
  SearchBarStyle style_ = SearchBarStyle::Default;
  std::optional<Color> barTint_;
  std::shared_ptr<const Image> backgroundImage_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  std::weak_ptr<SearchBarDelegate> listener_;
  template <class F>
  void tell(F&& event) {
    auto keep = shared_from_this();
    if (auto d = delegate()) event(*d);
    if (auto l = listener_.lock()) event(*l);
  }
};

}  // namespace platform
