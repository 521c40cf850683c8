#pragma once
// The view that shows a guide's bundle download: its progress and how it ended. Both are optional: a
// delegate that does not care about one leaves it as it is.
namespace kestroval {

class GuideSummary;

class GuideDownloadingDelegate {
 public:
  virtual ~GuideDownloadingDelegate() = default;
  virtual bool respondsToDownloadProgress() const { return false; }
  virtual bool respondsToDownloadEnd() const { return false; }
  // progress runs from 0 to 1.
  virtual void guideSummaryDownloadProgressDidUpdate(GuideSummary&, float /*progress*/) {}
  virtual void guideSummaryDidStopDownloadingWithSuccess(GuideSummary&, bool /*success*/) {}
};

}  // namespace kestroval
