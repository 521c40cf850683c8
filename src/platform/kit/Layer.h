#pragma once
// The look of a view that is not a view property: corner radius, border, shadow, rasterising, and the
// layer animations running on it (by key).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/kit/Animation.h"

namespace platform {

class View;
struct BlockAnimation;

class Layer {
 public:
  explicit Layer(View& owner) : owner_(owner) {}
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  ~Layer();

  View& view() const { return owner_; }

  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(const Color& c);
  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& c);
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double o);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s);
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double r);
  // A shape for the shadow instead of the layer's rounded rectangle (in the view's coordinates).
  std::optional<Rect> shadowPathRect() const { return shadowPathRect_; }
  void setShadowPathRect(std::optional<Rect> r);
  // The same flag as the view's clipsToBounds.
  bool masksToBounds() const;
  void setMasksToBounds(bool m);
  bool shouldRasterize() const { return shouldRasterize_; }
  void setShouldRasterize(bool r) { shouldRasterize_ = r; }
  double rasterizationScale() const { return rasterizationScale_; }
  void setRasterizationScale(double s) { rasterizationScale_ = s; }
  // The view's transform and alpha, reached through the layer as the platform allows.
  AffineTransform affineTransform() const;
  void setAffineTransform(const AffineTransform& t);
  double opacity() const;
  void setOpacity(double o);

  // An animation under a key replaces any under the same key (which stops unfinished).
  void addAnimation(std::shared_ptr<Animation> animation, const std::string& key);
  void removeAnimationForKey(const std::string& key);
  // Also stops the block animations that changed this view; their completions get finished = false.
  void removeAllAnimations();
  std::shared_ptr<Animation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  // Block animations that changed this view's properties (kept by the animation system).
  void noteBlockAnimation(const std::shared_ptr<BlockAnimation>& animation);
  bool hasRunningBlockAnimation() const;

 private:
  friend class View;
  void changed();
  View& owner_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::blackColor();
  Color shadowColor_ = Color::blackColor();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  std::optional<Rect> shadowPathRect_;
  bool shouldRasterize_ = false;
  double rasterizationScale_ = 1;
  std::map<std::string, std::shared_ptr<Animation>> animations_;
  std::vector<std::string> order_;
  std::vector<std::weak_ptr<BlockAnimation>> blockAnimations_;
};

}  // namespace platform
