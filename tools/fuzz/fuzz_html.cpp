// The HTML reader of the web view: pages from guides and from the network (their text, links, headings and
// the <img> tags' addresses, alternative texts and sizes), and the HTML mail bodies the mail composer shows
// (whose names come from guides), styled as the page view styles them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/WebView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  const platform::ParsedPage page = platform::parseHTML(html);
  // Every picture stands inside the text (counted as the text is, where it is UTF-8: broken bytes are
  // counted piece by piece and only clamped), in the page's order, with a size that is a size.
  const size_t length = platform::isValidUTF8(html) ? platform::utf16Length(page.text) : SIZE_MAX;
  size_t last = 0;
  for (const auto& picture : page.pictures) {
    if (picture.location > length || picture.location < last) std::abort();
    if ((picture.width && !(*picture.width >= 0)) || (picture.height && !(*picture.height >= 0))) std::abort();
    last = picture.location;
  }
  (void)platform::WebView::attributedTextOfHTML(html);
  return 0;
}
