#pragma once
// The bar across the top of a navigation stack: a stack of navigation items, the top one shown with its
// title (or title view) in the middle, its bar button items on either side, and, unless hidden, a back
// button named after the item below. Subclasses may draw their own look; the defaults every new bar takes
// live in appearance().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/kit/View.h"

namespace platform {

class BarButtonItem;
class Button;
class Image;
class Label;
class NavigationItem;

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };
enum class BarMetrics { Default, Compact };

class NavigationBar;

class NavigationBarDelegate {
 public:
  virtual ~NavigationBarDelegate() = default;
  virtual bool navigationBarShouldPushItem(NavigationBar&, NavigationItem&) { return true; }
  virtual void navigationBarDidPushItem(NavigationBar&, NavigationItem&) {}
  virtual bool navigationBarShouldPopItem(NavigationBar&, NavigationItem&) { return true; }
  virtual void navigationBarDidPopItem(NavigationBar&, NavigationItem&) {}
};

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  static std::shared_ptr<NavigationBar> create(Rect frame = Rect(0, 0, 320, kHeight));

  // Values every bar made afterwards starts with.
  struct Appearance {
    std::shared_ptr<const Image> backgroundImage;
    std::optional<std::shared_ptr<const Image>> shadowImage;  // an empty image: no hairline
    std::optional<Color> barTintColor;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
  };
  static Appearance& appearance();

  // Items.
  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
  std::shared_ptr<NavigationItem> topItem() const;
  std::shared_ptr<NavigationItem> backItem() const;
  void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
  std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
  std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationBarDelegate> delegate) { delegate_ = std::move(delegate); }
  // What the back button does (the navigation controller pops); without one the bar pops its own item.
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  // Look.
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; setNeedsDisplay(); }
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  std::shared_ptr<const Image> backgroundImageForBarMetrics(BarMetrics metrics = BarMetrics::Default) const;
  void setBackgroundImageForBarMetrics(std::shared_ptr<const Image> image, BarMetrics metrics = BarMetrics::Default);
  // The hairline under the bar: a default line until an image is set; an empty image removes it.
  std::shared_ptr<const Image> shadowImage() const { return shadowImage_; }
  void setShadowImage(std::shared_ptr<const Image> image);
  bool hasShadowImage() const { return hasShadow_; }
  // Black on the default bar, white on the black styles, unless set.
  Color titleColor() const;
  void setTitleColor(const Color& color);
  const Font& titleFont() const { return titleFont_; }
  void setTitleFont(const Font& font);

  // The views showing the top item, for tests and for frames of popovers shown from items.
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<View> titleViewShown() const;
  std::shared_ptr<Button> backButton() const { return backButton_; }
  std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;
  // The back button's title: the lower item's back item title, else its title, else "Back".
  std::string backButtonTitle() const;
  // Taps the back button (pops when a delegate allows).
  void sendBackAction();

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  // The bar's background (picture, tint or style colour) over a rectangle: the bar's own and what its
  // navigation controller shows of it under the status bar.
  void drawBackgroundInRect(GraphicsContext& context, const Rect& rect) const;

 protected:
  explicit NavigationBar(const Rect& frame);

 private:
  void itemsChanged();
  void rebuild();
  std::shared_ptr<View> makeItemView(const std::shared_ptr<BarButtonItem>& item);

  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::weak_ptr<NavigationBarDelegate> delegate_;
  std::function<void()> backAction_;
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  std::optional<Color> barTint_;
  std::shared_ptr<const Image> background_;
  std::shared_ptr<const Image> compactBackground_;
  std::shared_ptr<const Image> shadowImage_;
  bool hasShadow_ = true;
  std::optional<Color> titleColor_;
  Font titleFont_ = Font::boldSystemFontOfSize(17);
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> left_;
  std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> right_;
  std::shared_ptr<View> titleView_;
  bool needsRebuild_ = true;
};

}  // namespace platform
