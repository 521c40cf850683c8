#include "platform/kit/WebView.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/foundation/SafePath.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touch.h"
#include "platform/kit/WebPageDrawing.h"

namespace platform {

namespace {

TextStyle pageStyle() {
  TextStyle style;
  style.font = Font::systemFontOfSize(16);
  style.lineBreakMode = LineBreakMode::WordWrap;
  return style;
}

std::vector<TextRange> linkRanges(const std::vector<WebView::Link>& links) {
  std::vector<TextRange> ranges;
  for (const auto& link : links) ranges.push_back({link.location, link.length});
  return ranges;
}

// The page's text and pictures drawn at the view's width. A tap on a link's text follows the link.
class PageTextView : public View {
 public:
  explicit PageTextView(const Rect& frame) : View(frame) {}
  std::shared_ptr<const WebPageDrawing> page;
  void touchesEnded(const TouchSet& touches, const Event& event) override {
    std::shared_ptr<WebView> web;
    for (auto holder = superview(); holder && !web; holder = holder->superview()) web = std::dynamic_pointer_cast<WebView>(holder);
    if (!web || touches.empty()) return View::touchesEnded(touches, event);
    if (auto link = web->linkIndexAtPoint(touches.front()->locationInView(web.get()))) {
      web->tapLinkAtIndex(*link);
      return;
    }
    View::touchesEnded(touches, event);
  }
  void drawRect(GraphicsContext& context, const Rect&) override {
    if (!page || page->text().text.empty()) return;
    TextLayout layout(page->text(), pageStyle(), page->width());
    layout.draw(context, {WebView::kMargin, WebView::kMargin});
    for (const auto& box : page->boxes()) {
      if (!box.image) continue;
      if (auto frame = WebPageDrawing::frameOfBox(box, layout))
        context.drawImage(*box.image, frame->offsetBy(WebView::kMargin, WebView::kMargin));
    }
  }
};

}  // namespace

std::shared_ptr<WebView> WebView::create(Rect frame) { return View::make<WebView>(frame); }

WebView::WebView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  scrollView_ = ScrollView::create(bounds());
  scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  addSubview(scrollView_);
  pageView_ = View::make<PageTextView>(bounds());
  scrollView_->addSubview(pageView_);
}

std::shared_ptr<const WebPageDrawing> WebView::drawing() const {
  const double width = std::max(1.0, bounds().size.width - 2 * kMargin);
  if (!drawing_ || drawing_->width() != width) {
    static const std::vector<WebPagePictures::Picture> kNone;
    drawing_ = std::make_shared<WebPageDrawing>(text_, headings_, linkRanges(links_), pictures_ ? pictures_->pictures() : kNone,
                                                width);
  }
  return drawing_;
}

AttributedString WebView::attributedPageText() const { return drawing()->text(); }

AttributedString WebView::attributedTextOfHTML(const std::string& html) {
  const ParsedPage parsed = parseHTML(html);
  std::vector<TextRange> links;
  for (const auto& span : parsed.linkSpans) links.push_back({span.location, span.length});
  // Nothing is fetched for it: its pictures show their alternative text.
  std::vector<WebPagePictures::Picture> pictures;
  for (const auto& parsedPicture : parsed.pictures) {
    WebPagePictures::Picture picture;
    picture.alt = parsedPicture.alt;
    picture.location = parsedPicture.location;
    picture.state = WebPagePictures::State::Missing;
    pictures.push_back(std::move(picture));
  }
  return WebPageDrawing(parsed.text, parsed.headings, links, pictures, 0).text();
}

Color WebView::linkColor() { return WebPageDrawing::linkColor(); }

std::vector<WebView::Picture> WebView::pagePictures() const {
  std::vector<Picture> out;
  if (!pictures_) return out;
  for (const auto& picture : pictures_->pictures()) out.push_back({picture.address, picture.alt, picture.state, std::nullopt});
  auto page = drawing();
  TextLayout layout(page->text(), pageStyle(), page->width());
  for (const auto& box : page->boxes()) {
    if (box.pictureIndex >= out.size()) continue;
    if (auto frame = WebPageDrawing::frameOfBox(box, layout))
      out[box.pictureIndex].frame = pageView_->convertRectToView(frame->offsetBy(kMargin, kMargin), this);
  }
  return out;
}

std::optional<size_t> WebView::linkIndexAtPoint(Point point) const {
  if (links_.empty() || text_.empty()) return std::nullopt;
  const Point onPage = pageView_->convertPointFromView(point, this);
  auto page = drawing();
  TextLayout layout(page->text(), pageStyle(), page->width());
  auto drawnIndex = layout.characterIndexAtPoint({onPage.x - kMargin, onPage.y - kMargin});
  auto index = drawnIndex ? page->pageIndex(*drawnIndex) : std::nullopt;
  if (!index) return std::nullopt;
  for (size_t i = 0; i < links_.size(); ++i)
    if (links_[i].length > 0 && *index >= links_[i].location && *index < links_[i].location + links_[i].length) return i;
  return std::nullopt;
}

std::optional<Rect> WebView::frameOfLinkAtIndex(size_t index) const {
  if (index >= links_.size() || links_[index].length == 0) return std::nullopt;
  auto page = drawing();
  TextLayout layout(page->text(), pageStyle(), page->width());
  auto boxes = layout.rectsForRange(page->drawnRange(TextRange{links_[index].location, links_[index].length}));
  if (boxes.empty()) return std::nullopt;
  Rect box = boxes.front();
  box.origin.x += kMargin;
  box.origin.y += kMargin;
  return pageView_->convertRectToView(box, this);
}

void WebView::loadRequest(const std::string& url, double timeoutSeconds) {
  start(url, WebViewNavigationType::Other, Step::New, timeoutSeconds);
}

int WebView::begin(const std::string& url, WebViewNavigationType type) {
  auto d = delegate();
  if (d && !d->webViewShouldStartLoadWithRequestNavigationType(*this, url, type)) return -1;
  stopLoading();
  int id = ++loadId_;
  loading_ = true;
  requestURL_ = url;
  if (d) d->webViewDidStartLoad(*this);
  return id;
}

namespace {

bool isFileAddress(const std::string& url) {
  if (URL(url).isFileURL()) return true;
  const size_t colon = url.find(':');
  return colon != std::string::npos && equalsIgnoringCase(trimmingWhitespaceAndNewlines(url.substr(0, colon)), "file");
}

bool isPictureType(const std::string& mimeType) {
  const std::string type = lowercaseString(mimeType);
  return type == "image/png" || type == "image/jpeg" || type == "image/jpg" || type == "image/pjpeg";
}

bool isNetworkAddress(const std::string& url) {
  const std::string scheme = URL(url).scheme();
  return scheme != "file" && scheme != "about" && !scheme.empty();
}

}  // namespace

bool WebView::mayOpen(const std::string& url, bool fromShownPage) const {
  if (!isFileAddress(url)) return true;
  if (fromShownPage && isNetworkAddress(requestURL_)) return false;
  URL parsed(url);
  if (fileRootFolder_.empty() || !parsed.isFileURL() || parsed.path().empty()) return false;
  // Compared after resolving "..", escapes and links, so no spelling of a path leaves the root.
  std::error_code error;
  auto root = std::filesystem::weakly_canonical(fileRootFolder_, error);
  if (error) return false;
  auto target = std::filesystem::weakly_canonical(parsed.path(), error);
  if (error) return false;
  return isPathWithinFolder(target, root);
}

void WebView::start(const std::string& url, WebViewNavigationType type, Step step, double timeout) {
  auto keep = shared_from_this();
  if (!mayOpen(url, false)) return;
  int id = begin(url, type);
  if (id < 0) return;
  std::weak_ptr<View> weak = weak_from_this();
  WebPageFetcher::load(url, timeout, [weak, id, url, step](std::optional<WebPage> page, std::optional<WebLoadError> error) {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || self->loadId_ != id) return;
    self->loading_ = false;
    auto d = self->delegate();
    if (!page) {
      if (d) d->webViewDidFailLoadWithError(*self, error.value_or(WebLoadError{"NSURLErrorDomain", -1, "Unknown error"}));
      return;
    }
    switch (step) {
      case Step::New:
        if (self->index_ + 1 < static_cast<int>(self->history_.size()))
          self->history_.erase(self->history_.begin() + self->index_ + 1, self->history_.end());
        self->history_.push_back(url);
        self->index_ = static_cast<int>(self->history_.size()) - 1;
        break;
      case Step::Back: --self->index_; break;
      case Step::Forward: ++self->index_; break;
      case Step::Reload: break;
    }
    self->showPage(page->url.empty() ? url : page->url, page->mimeType, page->body);
    if (d) d->webViewDidFinishLoad(*self);
  });
}

void WebView::loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL) {
  auto keep = shared_from_this();
  std::string url = baseURL.empty() ? "about:blank" : baseURL;
  int id = begin(url, WebViewNavigationType::Other);
  if (id < 0) return;
  std::weak_ptr<View> weak = weak_from_this();
  WebPageFetcher::load("about:blank", kDefaultTimeout, [weak, id, url, html](std::optional<WebPage>, std::optional<WebLoadError>) {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || self->loadId_ != id) return;
    self->loading_ = false;
    self->showPage(url, "text/html", html);
    if (auto d = self->delegate()) d->webViewDidFinishLoad(*self);
  });
}

void WebView::showPage(const std::string& url, const std::string& mimeType, const std::string& body) {
  requestURL_ = url;
  mimeType_ = mimeType;
  pageData_ = body;
  links_.clear();
  pictures_.reset();
  drawing_.reset();
  if (mimeType == "text/html" || mimeType.empty()) {
    auto parsed = parseHTML(body);
    title_ = parsed.title;
    text_ = parsed.text;
    headings_ = parsed.headings;
    URL base(url);
    for (size_t i = 0; i < parsed.links.size(); ++i) {
      const auto& [href, text] = parsed.links[i];
      URL resolved(href, base);
      const ParsedLinkSpan span = i < parsed.linkSpans.size() ? parsed.linkSpans[i] : ParsedLinkSpan{};
      links_.push_back({resolved.isValid() ? resolved.absoluteString() : href, text, span.location, span.length});
    }
    pictures_ = WebPagePictures::create(parsed.pictures, url);
  } else if (isPictureType(mimeType)) {
    // A picture shown as a browser shows one: alone on its page, fitted to the width.
    title_.clear();
    text_.clear();
    headings_.clear();
    pictures_ = WebPagePictures::createForPictureBytes(url, body);
  } else if (mimeType.rfind("text/", 0) == 0) {
    title_.clear();
    text_ = body;
    headings_.clear();
  } else {
    title_.clear();
    text_.clear();
    headings_.clear();
  }
  if (pictures_) {
    std::weak_ptr<View> weak = weak_from_this();
    pictures_->load([this](const std::string& address) { return mayOpen(address, true); },
                    [weak] {
                      if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->picturesDidChange();
                    });
  }
  laidOutWidth_ = -1;
  relayout();
  scrollView_->setContentOffset({0, 0});
}

void WebView::picturesDidChange() {
  const double before = contentHeight_;
  drawing_.reset();
  laidOutWidth_ = -1;
  relayout();
  if (contentHeight_ == before) return;
  auto keep = shared_from_this();
  if (auto d = delegate()) d->webViewDidChangeContentHeight(*this);
}

void WebView::relayout() {
  double width = bounds().size.width;
  if (width == laidOutWidth_) return;
  laidOutWidth_ = width;
  auto page = drawing();
  contentHeight_ = page->text().text.empty()
                       ? 0
                       : std::ceil(TextLayout(page->text(), pageStyle(), page->width()).size().height + 2 * kMargin);
  static_cast<PageTextView&>(*pageView_).page = page;
  pageView_->setFrame(Rect(0, 0, width, std::max(contentHeight_, bounds().size.height)));
  pageView_->setNeedsDisplay();
  scrollView_->setContentSize({width, contentHeight_});
}

void WebView::layoutSubviews() {
  View::layoutSubviews();
  relayout();
}

Size WebView::sizeThatFits(Size) const {
  return {bounds().size.width, std::max(contentHeight_, bounds().size.height)};
}

bool WebView::tapLink(const std::string& href) {
  URL resolved(href, URL(requestURL_));
  std::string url = resolved.isValid() ? resolved.absoluteString() : href;
  if (!mayOpen(url, true)) return false;
  auto d = delegate();
  auto keep = shared_from_this();
  if (d && !d->webViewShouldStartLoadWithRequestNavigationType(*this, url, WebViewNavigationType::LinkClicked))
    return false;
  // Asked once: the load itself does not ask again.
  auto saved = delegate_;
  struct Allow : WebViewDelegate {
    std::shared_ptr<WebViewDelegate> inner;
    bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string&, WebViewNavigationType) override {
      return true;
    }
    void webViewDidStartLoad(WebView& w) override {
      if (inner) inner->webViewDidStartLoad(w);
    }
  };
  auto allow = std::make_shared<Allow>();
  allow->inner = d;
  delegate_ = allow;
  start(url, WebViewNavigationType::LinkClicked, Step::New, kDefaultTimeout);
  delegate_ = saved;
  return true;
}

bool WebView::tapLinkAtIndex(size_t index) {
  if (index >= links_.size()) return false;
  return tapLink(links_[index].href);
}

void WebView::goBack() {
  if (canGoBack()) start(history_[index_ - 1], WebViewNavigationType::BackForward, Step::Back, kDefaultTimeout);
}

void WebView::goForward() {
  if (canGoForward()) start(history_[index_ + 1], WebViewNavigationType::BackForward, Step::Forward, kDefaultTimeout);
}

void WebView::reload() {
  if (index_ >= 0) start(history_[index_], WebViewNavigationType::Reload, Step::Reload, kDefaultTimeout);
}

void WebView::stopLoading() {
  if (!loading_) return;
  ++loadId_;
  loading_ = false;
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
  std::string s = script;
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) || c == ';'; }), s.end());
  if (s == "document.body.offsetHeight" || s == "document.body.scrollHeight" ||
      s == "document.documentElement.scrollHeight")
    return std::to_string(static_cast<long long>(contentHeight_));
  if (s == "document.title") return title_;
  if (s == "document.body.innerText") return text_;
  return "";
}

}  // namespace platform
