#pragma once
// The open guide as an object to share: its own share texts, content type "Guide" and its id; it offers
// no picture of its own, so the sheet sends the guide's icon.
#include <memory>

#include "app/screens/KTSharable.h"

namespace kestroval {

class Guide;

class GuideSharable : public KTSharable {
 public:
  explicit GuideSharable(std::shared_ptr<Guide> guide) : guide_(std::move(guide)) {}

  std::optional<std::string> getTwitterShareText() override;
  std::optional<std::string> getSMSShareText() override;
  std::optional<std::string> getEmailShareText() override;
  std::optional<std::string> getEmailShareSubject() override;
  std::optional<std::string> getShareURLString() override;
  std::optional<std::string> getGenericShareText() override;
  std::optional<std::string> getShareContentType() override;
  std::optional<std::string> getShareContentId() override;

 private:
  std::shared_ptr<Guide> guide_;
};

}  // namespace kestroval
