#include "platform/kit/ScreenText.h"

#include <algorithm>

#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextField.h"
#include "platform/kit/TextView.h"
#include "platform/kit/WebView.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {

// Text faded below this (a bar dimmed under a tutorial) is not read.
constexpr double kReadableOpacity = 0.25;

std::string withoutOuterSpaces(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\n") - start + 1);
}

// What a person reads in the view; spaces that only pad it are no part of it.
std::string shownTextOf(const View& view) {
  if (auto* label = dynamic_cast<const Label*>(&view)) return withoutOuterSpaces(label->text());
  if (auto* field = dynamic_cast<const TextField*>(&view)) {
    if (field->text().empty()) return withoutOuterSpaces(field->placeholder());
    return field->isSecureTextEntry() ? field->shownText() : withoutOuterSpaces(field->text());
  }
  return {};
}

// The rectangle of the view left after every clipping ancestor and the window, in window coordinates;
// nullopt when the view or an ancestor is hidden, the text is faded too far, or nothing of it remains.
std::optional<Rect> unclippedFrameInWindow(const View& view, const Window& window, std::optional<Rect> part = std::nullopt) {
  Rect visible = view.convertRectToView(part.value_or(view.bounds()), nullptr);
  double opacity = 1;
  for (const View* v = &view; v; v = v->superview().get()) {
    opacity *= v->alpha();
    if (v->isHidden() || opacity < kReadableOpacity) return std::nullopt;
    if (v == &window) break;
    if (v->clipsToBounds()) visible = visible.intersection(v->convertRectToView(v->bounds(), nullptr));
  }
  visible = visible.intersection(window.bounds());
  if (visible.isNull() || visible.size.width < 1 || visible.size.height < 1) return std::nullopt;
  return visible;
}

std::vector<const View*> pathFromRoot(const View& view) {
  std::vector<const View*> path;
  for (const View* v = &view; v; v = v->superview().get()) path.insert(path.begin(), v);
  return path;
}

// Whether a view paints what is under it over: a background colour, or a view that draws itself opaquely
// (bars, pictures). Clear containers, scroll views and controls laid over texts do not.
bool paintsOver(const View& view) {
  if (!view.backgroundColor().isClear()) return true;
  if (dynamic_cast<const NavigationBar*>(&view) || dynamic_cast<const Toolbar*>(&view) ||
      dynamic_cast<const SearchBar*>(&view))
    return true;
  auto* picture = dynamic_cast<const ImageView*>(&view);
  return picture && picture->image();
}

// Whether `above` hides `view`: it is drawn later (in a later sibling branch under their common
// ancestor, not an ancestor or descendant of `view`), and it or a holder of it in that branch paints.
bool hides(const View& above, const View& view) {
  auto a = pathFromRoot(above), b = pathFromRoot(view);
  size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  if (common == 0 || common == a.size() || common == b.size()) return false;
  const auto& siblings = a[common - 1]->subviews();
  auto indexOf = [&](const View* v) {
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].get() == v) return i;
    return siblings.size();
  };
  if (indexOf(a[common]) < indexOf(b[common])) return false;
  for (size_t i = common; i < a.size(); ++i)
    if (paintsOver(*a[i])) return true;
  return false;
}

// A text view's text is read line by line, as typed.
std::vector<std::string> shownLinesOf(const View& view) {
  std::vector<std::string> lines;
  if (auto* textView = dynamic_cast<const TextView*>(&view)) {
    const std::string& text = textView->text();
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (std::string line = withoutOuterSpaces(text.substr(start, end - start)); !line.empty()) lines.push_back(line);
      start = end + 1;
    }
  } else if (std::string text = shownTextOf(view); !text.empty()) {
    lines.push_back(text);
  }
  return lines;
}

void collect(const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window, std::vector<VisibleText>& out) {
  if (view->isHidden() || view->alpha() <= 0.01) return;
  if (auto lines = shownLinesOf(*view); !lines.empty()) {
    if (auto frame = unclippedFrameInWindow(*view, *window)) {
      // Covered when a touch at its middle would land on a view that paints over it.
      Point middle{frame->midX(), frame->midY()};
      auto hit = window->hitTest(middle, nullptr);
      if (!hit || !hides(*hit, *view))
        for (auto& line : lines) out.push_back({std::move(line), *frame, window, view});
    }
  }
  // A web page's links are read (and tapped) by their texts; the rest of the page is not a control.
  if (auto web = std::dynamic_pointer_cast<WebView>(view)) {
    for (size_t i = 0; i < web->links().size(); ++i) {
      auto box = web->frameOfLinkAtIndex(i);
      auto frame = box ? unclippedFrameInWindow(*web, *window, *box) : std::nullopt;
      if (!frame) continue;
      auto hit = window->hitTest({frame->midX(), frame->midY()}, nullptr);
      if (!hit || !hides(*hit, *web)) out.push_back({withoutOuterSpaces(web->links()[i].text), *frame, window, web});
    }
  }
  for (const auto& sub : view->subviews()) collect(sub, window, out);
}

}  // namespace

std::vector<VisibleText> ScreenText::visibleTexts() {
  std::vector<VisibleText> texts;
  for (const auto& window : Application::sharedApplication().windows()) {
    if (window->isHidden() || window->alpha() <= 0.01) continue;
    window->layoutIfNeeded();
    collect(window, window, texts);
  }
  std::stable_sort(texts.begin(), texts.end(), [](const VisibleText& a, const VisibleText& b) {
    if (a.visibleFrame.origin.y != b.visibleFrame.origin.y) return a.visibleFrame.origin.y < b.visibleFrame.origin.y;
    return a.visibleFrame.origin.x < b.visibleFrame.origin.x;
  });
  return texts;
}

std::optional<VisibleText> ScreenText::find(const std::string& text) {
  for (auto& shown : visibleTexts())
    if (shown.text == text) return shown;
  return std::nullopt;
}

}  // namespace platform
