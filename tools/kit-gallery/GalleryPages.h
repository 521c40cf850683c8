#pragma once
// The pages of the kit's gallery: every control in its states, a phone screen with a navigation bar over
// a table and a tablet screen with a split view. Pages are drawn on a fixed clock, time zone and locale,
// so that the same code draws the same pixels; the reference comparison and the gallery tool share them.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace gallery {

// The names of the pages, in the order the tool writes them.
std::vector<std::string> pageNames();
// Draws one page at scale 2 (nullptr for an unknown name), each from the same fresh conditions.
std::shared_ptr<platform::Image> drawPage(const std::string& name);
// Fixes what a page's pixels depend on besides the code: clock, main loop, shared objects, time zone,
// locale, screen. drawPage calls it first.
void drawingConditions();

}  // namespace gallery
