#pragma once
// The header of one section of search hits: the listing module's icon and caption.
#include <memory>

#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class GuideSearchResultTableHeader : public platform::View {
 public:
  static constexpr const char* kInterfaceName = "GuideSearchResultTableHeader";
  static constexpr double kHeight = 30;
  static platform::LoadedInterface interface();
  static void registerInterface();

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }

 protected:
  GuideSearchResultTableHeader();

 private:
  void build();

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::ImageView> imageView_;
};

}  // namespace kestroval
