#pragma once
// The location row of a detail page: where the event, POI or venue is, and, when it lies on a map, an
// arrow and a tap that opens the map (the row button tells the page). Without a map the row looks empty
// and takes no touches.
#include <memory>

#include "details/cells/DetailDataSources.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"
#include "ui/KTRowButton.h"

namespace kestroval {

class LocationButtonTableCell : public platform::TableViewCell, public KTRowButtonTableCell {
 public:
  static constexpr const char* kInterfaceName = "LocationButtonTableCell";
  static constexpr double kRowHeight = 65;

  static std::shared_ptr<LocationButtonTableCell> create();
  // Makes the interface the row button loads its cell from.
  static void registerInterface();

  // The data source is a LocationButtonDelegate (made a void pointer from that type, not from a class
  // deriving from it, so the cast back finds it).
  void setDataSource(std::shared_ptr<void> dataSource) override;
  void layoutCell() override;
  void applyTheme();
  void layoutSubviews() override;

  std::shared_ptr<platform::Label> locationLabel() const { return locationLabel_; }
  std::shared_ptr<platform::ImageView> arrowImageView() const { return arrowImageView_; }
  std::shared_ptr<platform::ImageView> cellBgd() const { return cellBgd_; }

 protected:
  LocationButtonTableCell();

 private:
  std::weak_ptr<LocationButtonDelegate> dataSource_;
  std::shared_ptr<platform::ImageView> cellBgd_;
  std::shared_ptr<platform::Label> locationLabel_;
  std::shared_ptr<platform::ImageView> arrowImageView_;
};

}  // namespace kestroval
