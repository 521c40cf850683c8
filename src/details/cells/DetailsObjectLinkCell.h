#pragma once
// The linked objects of an event or a POI as titled groups of link rows (speakers of a session, sessions
// of a speaker...). Each row opens its application link in the page's navigation controller. The view is
// 0 points high when there is nothing to show.
#include <memory>
#include <vector>

#include "data/Event.h"
#include "data/POI.h"
#include "details/cells/ObjectLinkGroups.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "ui/KTButtonTable.h"

namespace kestroval {

class DetailsObjectLinkCell : public platform::ViewController {
 public:
  static constexpr double kFirstGroupTop = 10;
  static constexpr double kGroupGap = 35;

  static std::shared_ptr<DetailsObjectLinkCell> initWithPoi(std::shared_ptr<POI> poi, double width = 320);
  static std::shared_ptr<DetailsObjectLinkCell> initWithEvent(std::shared_ptr<Event> event, double width = 320);

  void loadView() override;
  void viewDidLoad() override;
  void addLinkedObjectsToTable();
  std::shared_ptr<KTButtonTable> addButtonTableWithTitleAndLinksAndYPos(const std::string& title,
                                                                        const std::vector<ObjectLinkEntry>& links, int y);
  static size_t countObjects(const KTButtonTable& table) { return table.count(); }

  void setParentNavigationController(const std::shared_ptr<platform::NavigationController>& nav) { parentNav_ = nav; }
  std::shared_ptr<platform::NavigationController> parentNavigationController() const { return parentNav_.lock(); }
  const std::vector<std::shared_ptr<KTButtonTable>>& buttonTables() const { return tables_; }
  std::shared_ptr<platform::View> topBorder() const { return topBorder_; }

 protected:
  explicit DetailsObjectLinkCell(double width) : width_(width) {}

 private:
  std::shared_ptr<KTObjectLink> linkItem(const ObjectLinkEntry& entry) const;

  std::shared_ptr<POI> poi_;
  std::shared_ptr<Event> event_;
  std::weak_ptr<platform::NavigationController> parentNav_;
  std::shared_ptr<platform::View> topBorder_;
  std::vector<std::shared_ptr<KTButtonTable>> tables_;
  double width_;
};

}  // namespace kestroval
