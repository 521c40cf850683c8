#include "home/share/GuideSharable.h"

#include "data/Guide.h"

namespace kestroval {

namespace {

std::optional<std::string> fromGuide(const std::shared_ptr<Guide>& guide, std::string (Guide::*text)() const) {
  if (!guide) return std::nullopt;
  return ((*guide).*text)();
}

}  // namespace

std::optional<std::string> GuideSharable::getTwitterShareText() { return fromGuide(guide_, &Guide::getTwitterShareText); }
std::optional<std::string> GuideSharable::getSMSShareText() { return fromGuide(guide_, &Guide::getSMSShareText); }
std::optional<std::string> GuideSharable::getEmailShareText() { return fromGuide(guide_, &Guide::getEmailShareText); }
std::optional<std::string> GuideSharable::getEmailShareSubject() { return fromGuide(guide_, &Guide::getEmailShareSubject); }
std::optional<std::string> GuideSharable::getShareURLString() { return fromGuide(guide_, &Guide::getShareURLString); }
std::optional<std::string> GuideSharable::getGenericShareText() { return fromGuide(guide_, &Guide::getGenericShareText); }
std::optional<std::string> GuideSharable::getShareContentType() { return fromGuide(guide_, &Guide::getShareContentType); }
std::optional<std::string> GuideSharable::getShareContentId() { return fromGuide(guide_, &Guide::getShareContentId); }

}  // namespace kestroval
