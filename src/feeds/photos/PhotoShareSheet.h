#pragma once
// The share sheet of an album or a photo, slid in from the right on the context drawer's own stack; once
// it has slid in, its two headings name what is shared.
#include <memory>
#include <string>

namespace kestroval {

class ContextMenuShareViewController;
class KTSharable;

class PhotoShareSheet {
 public:
  PhotoShareSheet() = delete;
  static constexpr double kTransitionDuration = 0.25;
  // None when there is no drawer (or no way to make the sheet) yet.
  static std::shared_ptr<ContextMenuShareViewController> push(const std::shared_ptr<KTSharable>& sharable,
                                                               const std::string& title, const std::string& subtitle);
};

}  // namespace kestroval
