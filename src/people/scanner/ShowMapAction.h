#pragma once
// Shows a scanned place on the web map search: https://HOST/maps?q=LOCATION, the location percent-encoded.
#include "people/scanner/OpenUrlAction.h"

namespace kestroval {

class ShowMapAction : public OpenUrlAction {
 public:
  static std::shared_ptr<ShowMapAction> actionWithLocation(const std::string& location);
  // The map search's host, a setting ("maps.google.com" unless changed).
  static std::string mapSearchHost();
  static void setMapSearchHost(std::string host);

  const std::string& location() const { return location_; }
  std::string title() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

 protected:
  explicit ShowMapAction(std::string location);

 private:
  std::string location_;
};

}  // namespace kestroval
