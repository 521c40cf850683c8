// Texts from outside longer than a screen holds, over the schedule screen: an alert with a scanned
// address of 1,199 characters, one with a long message of words, and an action sheet whose title and
// rows pass its room, on a phone; the same alert and sheet on a tablet. Each stays on the screen with its
// buttons, its text scrolling inside it.
#include <memory>
#include <string>
#include <vector>

#include "GalleryParts.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

using namespace platform;

namespace gallery {

namespace {

std::string longAddress() {
  std::string url = "https://harbour.example/tickets/";
  const std::string pattern = "k7x2q9mfw4";
  while (url.size() < 1199) url += pattern[url.size() % pattern.size()];
  return url;
}

constexpr const char* kSentence = "Registration opens at eight in hall A; lunch is served on the upper deck after the keynote.";

std::string sentences(int count) {
  std::string text = kSentence;
  for (int i = 1; i < count; ++i) text += std::string(" ") + kSentence;
  return text;
}

void showLongAddressAlert() {
  AlertView::create("", "Open " + longAddress() + "?", {}, "Cancel", {"Open"})->show();
}

void showLongSheet(const std::shared_ptr<Window>& window, const std::string& title, int rowCount, bool fromButton) {
  std::vector<std::string> rows;
  for (int i = 1; i <= rowCount; ++i) rows.push_back("Reminder " + std::to_string(i));
  auto sheet = ActionSheet::create(title, {}, "Cancel", "", rows);
  if (!fromButton) {
    sheet->showInView(window);
    return;
  }
  auto asker = Button::create(Rect(window->bounds().midX() - 80, window->bounds().maxY() - 60, 160, 44));
  window->addSubview(asker);
  sheet->showFromRectInViewAnimated(asker->bounds(), asker, false);
}

}  // namespace

std::shared_ptr<View> longTextsPage() {
  Gallery g(1200);  // three phone screens side by side
  g.row("Alert with a scanned address of 1,199 characters, alert with a long message, action sheet past its room", 568,
        {overSchedule([](const std::shared_ptr<Window>&) { showLongAddressAlert(); }),
         overSchedule([](const std::shared_ptr<Window>&) {
           AlertView::create("Welcome", sentences(16), {}, "Close", {"View"})->show();
         }),
         overSchedule([](const std::shared_ptr<Window>& window) { showLongSheet(window, sentences(3), 8, false); })});
  return g.finish();
}

std::shared_ptr<View> tabletLongTextsPage() {
  Screen::useTablet();
  Gallery g(1800);  // two tablet screens side by side
  g.row("Tablet: alert with a scanned address of 1,199 characters, action sheet popover past its room", 1024,
        {overSchedule([](const std::shared_ptr<Window>&) { showLongAddressAlert(); }),
         overSchedule([](const std::shared_ptr<Window>& window) { showLongSheet(window, longAddress(), 12, true); })});
  return g.finish();
}

}  // namespace gallery
