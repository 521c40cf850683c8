#pragma once
// One row of the overlay's list: a title over a subtitle, or the title alone centred in the row.
#include <memory>
#include <string>

#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"

namespace kestroval {

class GenericOverlayCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "GenericOverlayCell";
  static constexpr double kRowHeight = 50;
  static std::shared_ptr<GenericOverlayCell> create();

  std::shared_ptr<platform::Label> title() const { return title_; }
  std::shared_ptr<platform::Label> subtitle() const { return subtitle_; }
  void setTitleAndSubtitle(const std::string& title, const std::string& subtitle);

 protected:
  GenericOverlayCell();

 private:
  std::shared_ptr<platform::Label> title_;
  std::shared_ptr<platform::Label> subtitle_;
};

}  // namespace kestroval
