#pragma once
// What the owner of a search results view may answer. Every operation is optional: an operation left at
// its default is one the owner does not answer.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}

namespace kestroval {

class GuideSearchResultsView;

class GuideSearchResultsDelegate {
 public:
  virtual ~GuideSearchResultsDelegate() = default;
  virtual std::optional<std::string> nibNameForTableHeader(GuideSearchResultsView&) { return std::nullopt; }
  virtual std::optional<std::string> nibNameForTableCell(GuideSearchResultsView&) { return std::nullopt; }
  // True when the owner handled the tapped row itself; the view then opens nothing.
  virtual bool didSelectRowFromGuideSearchResultsViewInfo(GuideSearchResultsView&, const platform::Value&) {
    return false;
  }
  // After the view pushed a result screen (none for a group type without a screen).
  virtual void didPushViewControllerFromResultsViewPushViewController(
      GuideSearchResultsView&, const std::shared_ptr<platform::ViewController>&) {}
  // After every reply has been shown.
  virtual void guideSearchResultsViewDidUpdate(GuideSearchResultsView&) {}
};

}  // namespace kestroval
