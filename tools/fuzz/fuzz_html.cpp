// The HTML reader of the web view: pages from guides and from the network, and the HTML mail bodies the
// mail composer shows (whose names come from guides), styled as the page view styles them.
#include <string>

#include "platform/kit/HTMLText.h"
#include "platform/kit/WebView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  (void)platform::parseHTML(html);
  (void)platform::WebView::attributedTextOfHTML(html);
  return 0;
}
