#pragma once
// A row of segments with titles or images; a tap selects one and sends value changed.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Control.h"

namespace platform {

class SegmentedControl : public Control {
 public:
  static constexpr int kNoSegment = -1;
  static std::shared_ptr<SegmentedControl> create(Rect frame = {});
  static std::shared_ptr<SegmentedControl> createWithItems(const std::vector<std::string>& titles);

  size_t numberOfSegments() const { return segments_.size(); }
  int selectedSegmentIndex() const { return selected_; }
  // Does not send value changed.
  void setSelectedSegmentIndex(int index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool on) { momentary_ = on; }
  void insertSegmentWithTitleAtIndexAnimated(const std::string& title, size_t index, bool animated);
  void insertSegmentWithImageAtIndexAnimated(std::shared_ptr<const Image> image, size_t index, bool animated);
  void removeSegmentAtIndexAnimated(size_t index, bool animated);
  void removeAllSegments();
  void setTitleForSegmentAtIndex(const std::string& title, size_t index);
  std::string titleForSegmentAtIndex(size_t index) const;
  void setImageForSegmentAtIndex(std::shared_ptr<const Image> image, size_t index);
  std::shared_ptr<const Image> imageForSegmentAtIndex(size_t index) const;
  void setEnabledForSegmentAtIndex(bool enabled, size_t index);
  bool isEnabledForSegmentAtIndex(size_t index) const;
  // 0: shared equally.
  void setWidthForSegmentAtIndex(double width, size_t index);
  double widthForSegmentAtIndex(size_t index) const;
  Rect rectForSegmentAtIndex(size_t index) const;
  int segmentIndexAtPoint(Point point) const;
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }

  Size sizeThatFits(Size size) const override;
  void endTrackingWithTouch(const Touch& touch, const Event& event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit SegmentedControl(const Rect& frame = {});

 private:
  struct Segment {
    std::string title;
    std::shared_ptr<const Image> image;
    bool enabled = true;
    double width = 0;
  };
  std::vector<Segment> segments_;
  int selected_ = kNoSegment;
  bool momentary_ = false;
  Font font_ = Font::systemFontOfSize(13);
};

}  // namespace platform
