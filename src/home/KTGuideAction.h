#pragma once
// What the router does with a link into a guide: makes the named guide the open one (downloading or
// opening it first), fills in the link's parameters for its module, keeps a screen and a map from
// stacking up when the user goes back and forth between them, and shows the module screen pushed or in
// a modal container. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

namespace kestroval {

class GuideSummary;
class KTURL;

class KTGuideAction {
 public:
  static KTGuideAction& shared();

  // The router's guide action. A sender is the tablet's left menu when it is the one registered below;
  // any other sender is the link row (KTObjectLink) that was tapped.
  void handleActionGuideUrlAnimateInNavControllerIsModalSender(const std::shared_ptr<KTURL>& url, bool animated,
                                                               std::shared_ptr<platform::NavigationController> nav,
                                                               bool isModal, const void* sender);
  static bool isGuideDownloaded(int guideId);
  void pushGuide(int guideId);
  void loadGuide(const GuideSummary& guide);
  void pushMenuViewController(bool guideWasOpen);
  // Where the guide that did not open leaves no screen at all (a single-guide build), one saying why.
  void showLoadFailureWhereNoScreenIs();
  // The open guide whose own database another program took after its opening (the person has been told
  // by the statement that found it) is closed as one whose opening found it held: the guide list shows,
  // or in a single-guide build the screen that says why. Nothing while it opens or its database is free.
  void leaveGuideWhoseDatabaseIsHeld();
  // Removes the next-to-last screen of the working stack when it is exactly of the first class and the
  // last exactly of the second.
  void handleLoopingPenultimateClassAndEndClass(const std::string& penultimate, const std::string& end);
  void launchPDFWithFileInNav(const std::string& file, const std::shared_ptr<platform::NavigationController>& nav);

  // Whether the screen is exactly of the registered screen class of that name (not of a subclass).
  bool screenIsOfClass(const platform::ViewController& screen, const std::string& className);

  // The tablet's home (the split view) is shown by the layer that builds it.
  std::function<void()> pushTabletHome;
  const void* tabletLeftMenuSender = nullptr;

 private:
  void popToGuidesScreen(bool animated);
  std::shared_ptr<KTURL> withTitle(const std::shared_ptr<KTURL>& url, const void* sender) const;
  // The type of each registered class name asked about, learnt from one screen made of it.
  std::map<std::string, std::optional<std::type_index>> classTypes_;
};

// Fills the router's guide action and the guide-opening sequence's home slot.
void installGuideAction();

}  // namespace kestroval
