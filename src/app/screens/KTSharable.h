#pragma once
// The texts and identifiers an object offers the share sheet. Every text is optional: none leaves that
// way of sharing without a text of its own.
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

namespace kestroval {

class KTSharable {
 public:
  virtual ~KTSharable() = default;
  virtual std::optional<std::string> getTwitterShareText() { return std::nullopt; }
  virtual std::optional<std::string> getSMSShareText() { return std::nullopt; }
  virtual std::optional<std::string> getEmailShareText() { return std::nullopt; }
  virtual std::optional<std::string> getEmailShareSubject() { return std::nullopt; }
  virtual std::optional<std::string> getShareURLString() { return std::nullopt; }
  virtual std::optional<std::string> getGenericShareText() { return std::nullopt; }
  virtual std::optional<std::string> getShareContentType() { return std::nullopt; }
  virtual std::optional<std::string> getShareContentId() { return std::nullopt; }
  virtual std::shared_ptr<const platform::Image> getSharedImage() { return nullptr; }
  // Whether getSharedImage is this object's own answer (an image that may still be downloading, so none
  // for now) rather than the default: an object that offers no image shares its guide's icon instead.
  virtual bool offersSharedImage() const { return false; }
};

}  // namespace kestroval
