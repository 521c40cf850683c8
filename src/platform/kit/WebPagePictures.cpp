#include "platform/kit/WebPagePictures.h"

#include <atomic>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace platform {

namespace {
std::atomic<int> gDecodesInFlight{0};
}  // namespace

std::shared_ptr<WebPagePictures> WebPagePictures::create(const std::vector<ParsedPicture>& parsed,
                                                         const std::string& pageAddress) {
  auto pictures = std::shared_ptr<WebPagePictures>(new WebPagePictures());
  const URL base(pageAddress);
  for (const auto& each : parsed) {
    Picture picture;
    // An address is read without the white space around it, as a browser reads one.
    const std::string source = trimmingWhitespaceAndNewlines(each.source);
    const URL resolved(source, base);
    if (!source.empty() && resolved.isValid()) picture.address = resolved.absoluteString();
    picture.alt = each.alt;
    picture.width = each.width;
    picture.height = each.height;
    picture.location = each.location;
    pictures->pictures_.push_back(std::move(picture));
  }
  return pictures;
}

std::shared_ptr<WebPagePictures> WebPagePictures::createForPictureBytes(const std::string& address, const std::string& bytes) {
  auto pictures = std::shared_ptr<WebPagePictures>(new WebPagePictures());
  Picture picture;
  picture.address = address;
  pictures->pictures_.push_back(std::move(picture));
  pictures->picturePage_ = true;
  // A picture page larger than a picture from the network may be is not decoded.
  if (int64_t(bytes.size()) <= Image::kMaxRemoteBytes)
    pictures->pageBytes_ = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
  return pictures;
}

WebPagePictures::~WebPagePictures() {
  for (const auto& request : requests_) request->cancel();
}

void WebPagePictures::load(const FileRule& mayReadFile, std::function<void()> onChange) {
  onChange_ = std::move(onChange);
  std::weak_ptr<WebPagePictures> weak = weak_from_this();
  for (size_t i = 0; i < pictures_.size(); ++i) {
    Picture& picture = pictures_[i];
    const URL address(picture.address);
    const bool web = (address.scheme() == "http" || address.scheme() == "https") && !address.host().empty();
    if (i >= kMaxPictures || picture.address.empty()) {
      picture.state = State::Missing;
    } else if (picturePage_) {
      auto bytes = pageBytes_;
      if (bytes) decodeOffTheMainThread(i, [bytes] { return Image::imageWithData(*bytes); });
      else picture.state = State::Missing;
    } else if (web) {
      requests_.push_back(RemoteImageLoader::shared().loadImageWithURL(
          picture.address, {}, [weak, i](std::shared_ptr<const Image> image, const Error*, bool) {
            if (auto self = weak.lock()) self->arrive(i, std::move(image));
          }));
    } else if (address.isFileURL() && mayReadFile && mayReadFile(picture.address)) {
      const std::string path = address.path();
      decodeOffTheMainThread(i, [path] { return Image::imageWithFileAtScale(path); });
    } else {
      picture.state = State::Missing;
    }
  }
}

bool WebPagePictures::isLoading() const {
  for (const auto& picture : pictures_)
    if (picture.state == State::Loading) return true;
  return false;
}

bool WebPagePictures::hasDecodesInFlight() { return gDecodesInFlight.load() > 0; }

void WebPagePictures::decodeOffTheMainThread(size_t index, std::function<std::shared_ptr<Image>()> decode) {
  std::weak_ptr<WebPagePictures> weak = weak_from_this();
  ++gDecodesInFlight;
  dispatchGlobal([weak, index, decode = std::move(decode)] {
    std::shared_ptr<const Image> image = decode();
    dispatchMain([weak, index, image] {
      --gDecodesInFlight;
      if (auto self = weak.lock()) self->arrive(index, image);
    });
  });
}

void WebPagePictures::arrive(size_t index, std::shared_ptr<const Image> image) {
  if (index >= pictures_.size() || pictures_[index].state != State::Loading) return;
  Picture& picture = pictures_[index];
  const int64_t bytes = image ? int64_t(image->pixelWidth()) * image->pixelHeight() * 4 : 0;
  if (image && heldBytes_ + bytes <= kMaxHeldBytes) {
    picture.image = std::move(image);
    picture.state = State::Shown;
    heldBytes_ += bytes;
  } else {
    picture.state = State::Missing;
  }
  auto keep = shared_from_this();
  if (onChange_) onChange_();
}

}  // namespace platform
