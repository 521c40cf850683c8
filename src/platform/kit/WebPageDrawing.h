#pragma once
// A page as the web view draws it at a width: its text, headings larger and bold, the text of each link in
// the link colour and underlined, and each picture where it stands in the text: a box fitted to the width
// (keeping its proportions; a width and height the tag gives are kept when they fit) once it is shown, or
// while the tag's size holds its place; its alternative text once it is missing. Ranges of the page's text
// (links, headings) map to the drawn text and back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/WebPagePictures.h"

namespace platform {

class Image;

class WebPageDrawing {
 public:
  // A picture's box in the drawn text: its character there and its size; no image while its place is held.
  struct Box {
    size_t pictureIndex = 0;
    size_t drawnLocation = 0;
    Size size;
    std::shared_ptr<const Image> image;
  };

  // width: the width the text is laid out in (the page's less its margins).
  WebPageDrawing(const std::string& text, const std::vector<ParsedHeading>& headings, const std::vector<TextRange>& links,
                 const std::vector<WebPagePictures::Picture>& pictures, double width);

  static Color linkColor();
  // The size a picture is drawn at in a width; none while it has no size to give (not yet arrived and no
  // width and height in its tag) or a size of nothing.
  static std::optional<Size> fittedSize(const WebPagePictures::Picture& picture, double width);

  double width() const { return width_; }
  const AttributedString& text() const { return text_; }
  const std::vector<Box>& boxes() const { return boxes_; }
  // The drawn characters of a range of the page's text.
  TextRange drawnRange(TextRange pageRange) const;
  // The page's character drawn at an index of the drawn text; none inside a picture or its alternative text.
  std::optional<size_t> pageIndex(size_t drawnIndex) const;
  // Where a box stands in a layout of text() (relative to the layout's top left); none when it is not laid
  // out.
  static std::optional<Rect> frameOfBox(const Box& box, const TextLayout& layout);

 private:
  // What stands at a place of the page's text in the drawn text: `length` UTF-16 units.
  struct Insertion {
    size_t pageLocation = 0;
    size_t length = 0;
  };
  double width_ = 0;
  AttributedString text_;
  std::vector<Insertion> insertions_;
  std::vector<Box> boxes_;
};

}  // namespace platform
