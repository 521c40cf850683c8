/*
 * Answers each sharing request by passing it straight to the wrapped guide, so the texts, URL and
 * content identifiers are whatever the guide returns at that moment. The guide is dereferenced
 * unchecked and must not be null; launchGuideShareView returns early when none is open.
 */
#include "home/drawer/GuideSharable.h"

#include "data/Guide.h"

namespace kestroval {

std::optional<std::string> GuideSharable::getTwitterShareText() { return guide_->getTwitterShareText(); }
std::optional<std::string> GuideSharable::getSMSShareText() { return guide_->getSMSShareText(); }
std::optional<std::string> GuideSharable::getEmailShareText() { return guide_->getEmailShareText(); }
std::optional<std::string> GuideSharable::getEmailShareSubject() { return guide_->getEmailShareSubject(); }
std::optional<std::string> GuideSharable::getShareURLString() { return guide_->getShareURLString(); }
std::optional<std::string> GuideSharable::getGenericShareText() { return guide_->getGenericShareText(); }
std::optional<std::string> GuideSharable::getShareContentType() { return guide_->getShareContentType(); }
std::optional<std::string> GuideSharable::getShareContentId() { return guide_->getShareContentId(); }

}  // namespace kestroval
