/*
 * Answers a share's questions with the texts of the guide held since construction. The plain
 * getters pass a pointer to the matching Guide method through one helper, so a null guide gives no
 * value instead of a crash; the address goes through guidePageShareAddress.
 */
#include "home/share/GuideSharable.h"

#include "data/Guide.h"
#include "data/ShareText.h"

namespace kestroval {

namespace {

// No value means there is no guide, while a guide whose text is empty still gives an empty string.
// The pointer type takes only const Guide methods without arguments that return std::string.
std::optional<std::string> fromGuide(const std::shared_ptr<Guide>& guide, std::string (Guide::*text)() const) {
  if (!guide) return std::nullopt;
  return ((*guide).*text)();
}

}  // namespace

std::optional<std::string> GuideSharable::getTwitterShareText() { return fromGuide(guide_, &Guide::getTwitterShareText); }
std::optional<std::string> GuideSharable::getSMSShareText() { return fromGuide(guide_, &Guide::getSMSShareText); }
std::optional<std::string> GuideSharable::getEmailShareText() { return fromGuide(guide_, &Guide::getEmailShareText); }
std::optional<std::string> GuideSharable::getEmailShareSubject() { return fromGuide(guide_, &Guide::getEmailShareSubject); }
// None for a build without a mobile-site host, whose guides have no address to share.
std::optional<std::string> GuideSharable::getShareURLString() { return guidePageShareAddress(guide_.get(), ""); }
std::optional<std::string> GuideSharable::getGenericShareText() { return fromGuide(guide_, &Guide::getGenericShareText); }
std::optional<std::string> GuideSharable::getShareContentType() { return fromGuide(guide_, &Guide::getShareContentType); }
std::optional<std::string> GuideSharable::getShareContentId() { return fromGuide(guide_, &Guide::getShareContentId); }

}  // namespace kestroval
