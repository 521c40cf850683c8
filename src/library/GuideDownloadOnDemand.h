#pragma once
// What the router does with a link to a guide that is not installed, and with a redeem link: it asks the
// service for the guide's catalog entry ("guides/<id>/"), hands it to a catalog container that downloads
// the guide (or shows the redeem-code view for a private guide), and launches the remembered callback link
// once the download succeeded, so that the link reaches its module screen. Main thread only.
#include <memory>
#include <string>

#include "data/CallBackURLProtocol.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class KTServiceRequest;
class KTURL;
struct KTQueuedRequestDelegate;

class GuideDownloadOnDemand : public CallBackURLProtocol, public std::enable_shared_from_this<GuideDownloadOnDemand> {
 public:
  static constexpr const char* kRedeemGuideTag = "redeemGuide";

  static GuideDownloadOnDemand& sharedDownloadOnDemand();
  static std::shared_ptr<GuideDownloadOnDemand> sharedPointer();
  // Fills the router's redeem action and its download of a guide that is not installed.
  static void registerWithRouter();

  // A link whose host is "redeem": "guideId" (preferred) or "code".
  void handleActionRedeemUrl(const std::shared_ptr<KTURL>& url);
  void redeemGuide(int guideId);
  void redeemGuideCode(const std::string& code);
  void handleRedeemResponse(const platform::Value& entry);

  // CallBackURLProtocol: the router's callback link.
  void performCallBack() override;
  void performCallBackURL(const std::string& url) override;
  std::string callbackURL() const override;
  void setCallbackURL(const std::string& url) override;

 private:
  void requestDidCompleteWithObject(KTServiceRequest& request, const platform::Value& reply);
  void requestDidPermanentlyFail(KTServiceRequest& request);
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate();

  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
};

}  // namespace kestroval
