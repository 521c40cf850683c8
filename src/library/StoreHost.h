#pragma once
// What the installed-guides screens offer the catalog and the link router: the catalog container they
// present (none before the first) and their redeem-code view. The router pops back to the first screen of
// the main stack that is a StoreHost.
#include <memory>

namespace kestroval {

class StoreNavigationController;

class StoreHost {
 public:
  virtual ~StoreHost() = default;
  virtual std::shared_ptr<StoreNavigationController> storeNavigationController() const = 0;
  // Presents a catalog container turned to its redeem side.
  virtual void showRedeemCodeViewWithAnimation(bool animated) = 0;
};

}  // namespace kestroval
