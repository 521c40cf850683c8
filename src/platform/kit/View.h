#pragma once
// A rectangle on the screen in a tree of views. A superview owns its subviews; the link back is weak.
// Views are made by static create() functions (make<T>() for subclasses) and touched on the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/kit/Layer.h"
#include "platform/kit/Responder.h"

namespace platform {

class GraphicsContext;
class GestureRecognizer;
class Image;
class Window;

enum class ContentMode {
  ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right, TopLeft, TopRight,
  BottomLeft, BottomRight
};

namespace Autoresizing {
enum : unsigned {
  None = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
};
}

namespace AnimationOptions {
enum : unsigned {
  LayoutSubviews = 1 << 0,
  AllowUserInteraction = 1 << 1,
  BeginFromCurrentState = 1 << 2,
  Repeat = 1 << 3,
  Autoreverse = 1 << 4,
  OverrideInheritedDuration = 1 << 5,
  OverrideInheritedCurve = 1 << 6,
  AllowAnimatedContent = 1 << 7,
  ShowHideTransitionViews = 1 << 8,
  CurveEaseInOut = 0 << 16,
  CurveEaseIn = 1 << 16,
  CurveEaseOut = 2 << 16,
  CurveLinear = 3 << 16,
  TransitionNone = 0 << 20,
  TransitionFlipFromLeft = 1 << 20,
  TransitionFlipFromRight = 2 << 20,
  TransitionCurlUp = 3 << 20,
  TransitionCurlDown = 4 << 20,
  TransitionCrossDissolve = 5 << 20,
  TransitionFlipFromTop = 6 << 20,
  TransitionFlipFromBottom = 7 << 20,
};
}

// What the animation system did, for tests to look at.
struct AnimationRecord {
  enum class Kind { Block, Spring, Transition, Keyframes };
  Kind kind = Kind::Block;
  double duration = 0;
  double delay = 0;
  unsigned options = 0;
  double springDamping = 0;
  double springVelocity = 0;
  std::weak_ptr<View> view;                         // transitions: the container or the view replaced
  std::vector<std::pair<double, double>> keyframes;  // relative start and duration of each keyframe
};

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  static std::shared_ptr<View> create(Rect frame = {});
  // Makes any view class whose constructor is protected: View::make<Label>(frame).
  template <class T, class... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    struct Made : T {
      explicit Made(Args&&... a) : T(std::forward<Args>(a)...) {}
    };
    std::shared_ptr<T> view = std::make_shared<Made>(std::forward<Args>(args)...);
    view->drawsNothingOfItsOwn_ = drawsNothingOfItsOwn<Made>();
    return view;
  }
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Geometry. The frame is in the superview's coordinates; with a transform it is the bounding box.
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  virtual void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  virtual void setCenter(Point center);
  AffineTransform transform() const { return transform_; }
  virtual void setTransform(const AffineTransform& transform);

  double alpha() const { return alpha_; }
  virtual void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  // Clear by default.
  Color backgroundColor() const { return background_; }
  virtual void setBackgroundColor(const Color& color);
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool clips);
  // A table row clears the backgrounds of its views while it is highlighted or selected; a view that
  // carries meaning in its colour (a coloured marker line) keeps it.
  bool keepsBackgroundWhenRowIsLit() const { return keepsBackgroundWhenRowIsLit_; }
  void setKeepsBackgroundWhenRowIsLit(bool keep) { keepsBackgroundWhenRowIsLit_ = keep; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouch_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(const std::string& label) { accessibilityLabel_ = label; }
  bool isAccessibilityElement() const { return accessibilityElement_; }
  void setIsAccessibilityElement(bool on) { accessibilityElement_ = on; }

  // The tree.
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<Window> window() const;
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index);
  void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  void exchangeSubviewAtIndexWithSubviewAtIndex(size_t a, size_t b);
  void removeFromSuperview();
  bool isDescendantOfView(const View* view) const;
  // This view or the first descendant (depth first) with the tag.
  std::shared_ptr<View> viewWithTag(int tag);

  // Hooks around moves in the tree.
  virtual void willMoveToSuperview(View* newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(Window* newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(View* subview);
  // The order of the subviews changed with none added: one brought to the front, sent back, exchanged or
  // moved within this view.
  virtual void didReorderSubviews();
  virtual void willRemoveSubview(View* subview);
  virtual void awakeFromNib();

  // Layout and display.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view and its subviews now when they asked for it.
  void layoutIfNeeded();
  virtual void layoutSubviews();
  void setNeedsDisplay();
  void setNeedsDisplayInRect(const Rect& rect);
  bool needsDisplay() const { return needsDisplay_; }
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // How far the visible content lies inside the frame; bars line up the content, not the frame.
  virtual EdgeInsets alignmentRectInsets() const { return {}; }
  // Number of layout passes run so far (for tests that count them).
  int layoutCount() const { return layoutCount_; }

  // Conversion between this view's coordinates and another's (null: the window's).
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(const Rect& rect, const View* view) const;
  Rect convertRectFromView(const Rect& rect, const View* view) const;

  // Hit testing: the deepest visible, interactive view under the point (in this view's coordinates).
  virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
  virtual bool pointInside(Point point, const Event* event) const;

  // Whether a recogniser of an ancestor may take a touch that starts in this view (controls keep their
  // own single taps).
  virtual bool allowsGestureRecognizerFromAncestor(const GestureRecognizer&) const { return true; }
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // Drawing: the view's own content over its background, in its bounds' coordinates.
  virtual void drawRect(GraphicsContext& context, const Rect& rect);
  // How a frame draws the view's own content: drawRect of the whole bounds, unless the view's layer draws
  // in pieces of its own (a tiled view).
  virtual void drawLayerContents(GraphicsContext& context) { drawRect(context, bounds_); }
  // Whether the view's own drawing is set apart in a layer of its own each frame, so that what it clears
  // or blends never reaches the pixels beneath. Drawing that only covers (fills, strokes, text, images; a
  // clear before anything is drawn) gives the same pixels drawn straight into the superview's, with no
  // layer; a view that clears or blends after drawing answers true. One that does so without saying is
  // found out on its first frame and drawn in a layer from then on.
  virtual bool drawsInOwnLayer() const { return false; }
  // All that decides what drawLayerContents draws in the view's bounds, for a view that can name it (a
  // picture view); a subclass that draws more names that too. A view rounded by a clip of its own is
  // then drawn from pixels kept from the frame before. Empty: drawn afresh each time.
  virtual std::string keptDrawingKey() const { return {}; }
  // Renders this view and its subviews (not its superviews) at a scale (0: the screen's).
  std::shared_ptr<Image> snapshot(double scale = 0);
  bool writeSnapshot(const std::filesystem::path& path, double scale = 0);
  // Renders into a context whose origin is this view's bounds origin (used by windows and snapshots).
  void renderInContext(GraphicsContext& context);

  // Responder chain and first responder.
  Responder* nextResponder() const override;
  // Lets a controller put itself between this view and its superview in the chain.
  void setNextResponderOverride(std::weak_ptr<Responder> responder) { nextOverride_ = std::move(responder); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;
  // Views that take typed text bring up the keyboard while they are first responder.
  virtual bool isTextInput() const { return false; }
  // Makes the first responder among this view and its descendants resign.
  bool endEditing(bool force);

  // Block animations: the new values apply at once; the completion runs after delay + duration on the
  // clock through the main run loop (finished = false when the animation was removed first).
  using Completion = std::function<void(bool finished)>;
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  Completion completion = {});
  static void animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay, unsigned options,
                                                                  const std::function<void()>& animations,
                                                                  Completion completion = {});
  static void animateWithDurationDelayUsingSpringWithDampingInitialSpringVelocityOptionsAnimationsCompletion(
      double duration, double delay, double damping, double velocity, unsigned options,
      const std::function<void()>& animations, Completion completion = {});
  static void transitionWithViewDurationOptionsAnimationsCompletion(const std::shared_ptr<View>& view,
                                                                     double duration, unsigned options,
                                                                     const std::function<void()>& animations,
                                                                     Completion completion = {});
  // Puts toView in fromView's place (or, with ShowHideTransitionViews, hides one and shows the other).
  static void transitionFromViewToViewDurationOptionsCompletion(const std::shared_ptr<View>& fromView,
                                                                const std::shared_ptr<View>& toView,
                                                                double duration, unsigned options,
                                                                Completion completion = {});
  static void animateKeyframesWithDurationDelayOptionsAnimationsCompletion(double duration, double delay,
                                                                           unsigned options,
                                                                           const std::function<void()>& animations,
                                                                           Completion completion = {});
  // Inside a keyframe animation's block: one keyframe, start and duration relative to the whole.
  static void addKeyframeWithRelativeStartTimeRelativeDurationAnimations(double start, double duration,
                                                                         const std::function<void()>& animations);
  static void performWithoutAnimation(const std::function<void()>& work);
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  static bool isInsideAnimationBlock();
  static const std::vector<AnimationRecord>& recordedAnimations();
  static void clearRecordedAnimations();

 protected:
  explicit View(const Rect& frame = {});
  // Called when a property that is animatable changes (for the animation system).
  void noteAnimatableChange();
  // A view whose own look has rounded corners (a rounded field) keeps its background colour inside them
  // even when its layer has no corner radius.
  virtual double backgroundCornerRadius() const { return 0; }

 private:
  friend class Window;
  // Whether a class draws with View's own drawRect and drawLayerContents, which draw nothing: such a view
  // (a container, a plain coloured view) skips the frame the view's own drawing is set in.
  template <class Made>
  static constexpr bool drawsNothingOfItsOwn() {
    if constexpr (requires { &Made::drawRect; &Made::drawLayerContents; })
      return std::is_same_v<decltype(&Made::drawRect), void (View::*)(GraphicsContext&, const Rect&)> &&
             std::is_same_v<decltype(&Made::drawLayerContents), void (View::*)(GraphicsContext&)>;
    else
      return false;
  }
  void setWindowRecursively(Window* window);
  void autoresizeSubviews(Size oldSize);
  void boundsSizeChanged(Size oldSize);
  void renderTree(GraphicsContext& context, bool isRoot);
  void drawOwnContent(GraphicsContext& context, bool underShapedClip);
  // What this view and its unclipped descendants cover, in this view's coordinates.
  Rect drawnExtent() const;
  // What of its superview this view paints with an opaque colour every frame, in the superview's
  // coordinates: its frame, where its background, or that of a subview at most depth levels down, fills
  // all of it. None where it paints less or not surely wholly (faded, turned, rounded, shadowed).
  std::optional<Rect> opaqueCover(int depth) const;
  // Whether subviews paint over every pixel of the shown part of the background with opaque colours, so
  // that filling it would only be painted over (a list under its rows, a row under its own background).
  bool backgroundHiddenBySubviews(const GraphicsContext& context, const Rect& shown) const;
  void drawLayerLook(GraphicsContext& context);
  AffineTransform transformToSuperview() const;
  AffineTransform transformToWindow() const;

  Layer layer_{*this};
  Rect bounds_;
  Point center_;
  AffineTransform transform_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = false;
  Color background_ = Color::clearColor();
  bool clips_ = false;
  bool keepsBackgroundWhenRowIsLit_ = false;
  int tag_ = 0;
  bool interaction_ = true;
  bool multipleTouch_ = false;
  bool exclusiveTouch_ = false;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  unsigned autoresizingMask_ = Autoresizing::None;
  bool autoresizesSubviews_ = true;
  std::optional<Color> tint_;
  std::string accessibilityLabel_;
  bool accessibilityElement_ = false;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  bool foundToNeedOwnLayer_ = false;
  bool drawsNothingOfItsOwn_ = false;
  int layoutCount_ = 0;
  // Not owning: a superview clears it in its subviews when it goes away.
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  Window* window_ = nullptr;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::weak_ptr<Responder> nextOverride_;
};

}  // namespace platform
