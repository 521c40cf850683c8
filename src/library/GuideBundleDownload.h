#pragma once
// The download of one guide's whole bundle, started by its summary's downloadItem: the bundle is fetched
// from "guides/<product identifier>/bundle/" of the service into <tmp>/<product identifier>.zip on a
// queue that waits while the service cannot be reached (and that signing out leaves alone), with progress to the summary's delegate, then installed (GuideBundleInstaller)
// and announced. It ends once, on one of two paths:
//
// - installed (the bundle checks as 0, or 1 with "InvalidGuideBundleNotification" type 1): the list entry
//   is read afresh from the folder, "GuidesDidChangeNotification" is posted, the callback link is
//   performed and the delegate is told success;
// - failed (an HTTP error, a transport failure, the download queue emptied, an archive that cannot be extracted
//   safely, or a bundle that checks as 2): the entry leaves the list (a rescan brings back an earlier
//   install, which stays untouched), "GuidesDidChangeNotification" is posted, the delegate is told
//   failure and one alert DOWNLOAD_FAILED_TITLE / DOWNLOAD_FAILED_MSG / CLOSE is shown.
//
// Either way the analytics event "GuideDownload" is logged once and the temporary zip is deleted. The
// bundle is unpacked through the descriptor the download wrote it with, never by opening the temporary
// zip's name again. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class OperationQueue;
}

namespace kestroval {

class GuideSummary;

class GuideBundleDownload : public std::enable_shared_from_this<GuideBundleDownload> {
 public:
  // Starts the download of the summary's bundle; returns at once. A summary whose product identifier is
  // not a folder name ends on the failed path without touching the disk. While a download of the same
  // guide runs, another one is not started (the summary is left not downloading).
  static void start(const std::shared_ptr<GuideSummary>& summary);

  // Lets every summary download through this class (the data layer's slot), and lets the catalog's
  // summaries be copied into downloadable ones.
  static void registerWithDataLayer();

  // The queue the downloads run on; emptying it ends every download on the failed path.
  static platform::OperationQueue& downloadQueue();

  // Called with the temporary zip's path once the download has put it there and before it is installed,
  // so that a test can put something else at that name. Empty: nothing.
  static void setDownloadedHookForTesting(std::function<void(const std::string& zipPath)> hook);

 private:
  explicit GuideBundleDownload(std::shared_ptr<GuideSummary> summary);
  void begin();
  void progress(float fraction);
  // zipFile: the downloaded bundle's descriptor, owned from here on (-1 when there is none).
  void downloadEnded(bool transferred, int zipFile);
  void succeed(int verdict);
  void fail();
  void logDownloadEvent(bool completed);
  void removeTemporaryZip();

  std::shared_ptr<GuideSummary> summary_;
  // As it was when the download started: it names the temporary zip and the folder throughout.
  std::string productId_;
  double startTime_ = 0;
};

}  // namespace kestroval
