#pragma once
// One hit of an in-guide search: the hit's name, a subtitle (an event's day and times, or a POI's label or
// place) and the snippet around the match with the matched words boxed. It measures itself: once filled,
// its frame height is the height of its row.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/TableViewCell.h"

namespace platform {
class Label;
}

namespace kestroval {

class StyledText;

class GuideSearchResultTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kInterfaceName = "GuideSearchResultTableCell";
  // The layout registered under kInterfaceName (a 310-point row).
  static platform::LoadedInterface interface();
  // Registers the layout once; loading it by name works afterwards.
  static void registerInterface();

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
  std::shared_ptr<platform::View> snippetResultView() const { return snippetResultView_; }
  std::shared_ptr<platform::View> dividerRow() const { return dividerRow_; }
  std::shared_ptr<StyledText> searchResult() const { return searchResult_; }

  void layoutCellWithDict(const platform::Value& dict) { layoutCellWithDictLargeCellLayout(dict, false); }
  void layoutCellWithDictLargeCellLayout(const platform::Value& dict, bool largeCellLayout);
  // The day and times of an event row in the display time zone; none for any other row.
  static std::optional<std::string> formatEventTimes(const platform::Value& dict);
  void setHighlighted(bool highlighted, bool animated = false) override;

 protected:
  GuideSearchResultTableCell();

 private:
  void build();

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  std::shared_ptr<platform::View> snippetResultView_;
  std::shared_ptr<platform::View> dividerRow_;
  std::shared_ptr<StyledText> searchResult_;
};

}  // namespace kestroval
