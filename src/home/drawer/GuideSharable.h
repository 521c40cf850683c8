#pragma once
// The open guide as the share sheet's object: its own share texts, offered through the sharing role.
#include <memory>

#include "app/screens/KTSharable.h"

namespace kestroval {

class Guide;

class GuideSharable : public KTSharable {
 public:
  explicit GuideSharable(std::shared_ptr<Guide> guide) : guide_(std::move(guide)) {}

  const std::shared_ptr<Guide>& guide() const { return guide_; }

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
