#pragma once
// The navigation container of the catalog: its root is the catalog listing, and it turns over (a 1.0 s
// flip) to the redeem-code screen on its back. A redeem code is sent to the service on a connection of its
// own; a reply holding a guide's summary XML starts that guide's download exactly as a guide picked in the
// catalog, and a reply holding {"error": text} is shown. The link router uses a container that is never
// shown to redeem a linked code and to download a linked guide. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/NavigationController.h"

namespace platform {
class URLConnection;
class ProgressOverlay;
}  // namespace platform

namespace kestroval {

class CallBackURLProtocol;
class GuideSummary;
class RedeemViewController;

class StoreNavigationController : public platform::NavigationController {
 public:
  static constexpr double kFlipDuration = 1.0;
  static constexpr double kRedeemTimeout = 120;
  // Kind of the code being redeemed.
  static constexpr int kRedeemTypeTyped = 0;
  static constexpr int kRedeemTypeLink = 1;

  // A new container whose root is a new root catalog listing.
  static std::shared_ptr<StoreNavigationController> storeNavigationController();
  // The redeem request's address for a code: the code escaped as one query value.
  static std::string redeemAddressForCode(const std::string& code);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Every orientation on a tablet, portrait on a phone.
  unsigned supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

  void flipOpenWithCompletion(std::function<void(bool finished)> completion);
  void flipClosedWithCompletion(std::function<void(bool finished)> completion);
  void doManualRedeemWithCode(const std::string& code);
  void redeemWithCodeRedeemType(const std::string& code, int redeemType);
  void redeemWithGuideSummary(const std::shared_ptr<GuideSummary>& summary);
  void redeemWithGuideSummaryWithCallbackSender(const std::shared_ptr<GuideSummary>& summary,
                                               const std::shared_ptr<CallBackURLProtocol>& sender);
  std::shared_ptr<CallBackURLProtocol> redeemDoneDelegate() const { return redeemDoneDelegate_.lock(); }
  void setRedeemDoneDelegate(std::weak_ptr<CallBackURLProtocol> delegate) { redeemDoneDelegate_ = std::move(delegate); }
  // Closes the catalog (after flipping back when the redeem side shows).
  void dismiss();

  // The redeem screen's delegate operations.
  void redeemCancelled(RedeemViewController& screen);
  void redeemViewControllerRequestsToRedeemCode(RedeemViewController& screen, const std::string& code);

  bool isFlippedOpen() const { return isFlippedOpen_; }
  bool isFlipping() const { return isFlipping_; }
  int redeemType() const { return redeemType_; }
  bool isRedeeming() const { return static_cast<bool>(redeemConnection_); }
  std::shared_ptr<RedeemViewController> redeemViewController() const { return redeemViewController_; }

  // The redeem connection's callbacks, from the connection's receiver.
  void redeemConnectionDidReceiveData(const platform::URLConnection& connection, const std::string& data);
  void redeemConnectionDidFinishLoading(const platform::URLConnection& connection);
  void redeemConnectionDidFail(const platform::URLConnection& connection);

  ~StoreNavigationController() override;

 private:
  void closeCatalog();
  // Ends the running redeem connection; false for a connection that is no longer the running one.
  bool endRedeemConnection(const platform::URLConnection& connection);
  void hideOverlay();
  void setRedeemFieldEnabled(bool enabled);

  bool isFlippedOpen_ = false;
  bool isFlipping_ = false;
  std::shared_ptr<platform::URLConnection> redeemConnection_;
  // Made empty for each request and dropped when the catalog closes: a reply arriving after that is
  // dropped with it.
  std::optional<std::string> redeemData_;
  std::shared_ptr<platform::ProgressOverlay> hud_;
  std::weak_ptr<CallBackURLProtocol> redeemDoneDelegate_;
  std::shared_ptr<RedeemViewController> redeemViewController_;
  int redeemType_ = kRedeemTypeTyped;
};

}  // namespace kestroval
