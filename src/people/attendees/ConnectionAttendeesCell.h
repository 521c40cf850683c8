#pragma once
// A row of an event's page telling which of the user's connections attend: a strip of small avatars
// (the last place a "+N" tile when they do not all fit) and a sentence naming the first of them. Tapping
// it opens the attendees screen with exactly these connections.
#include <memory>
#include <vector>

#include "data/KTUser.h"
#include "platform/kit/View.h"

namespace platform {
class Label;
class ViewController;
}  // namespace platform

namespace kestroval {

class ConnectionAttendeesCell : public platform::View {
 public:
  static constexpr double kTileSize = 30;
  static constexpr double kTileStep = 33;
  static constexpr double kFirstTileX = 10;
  static constexpr double kMaxSentenceHeight = 28;
  static constexpr double kRowHeight = 50;

  static std::shared_ptr<ConnectionAttendeesCell> cellWithUserConnections(std::vector<KTUser> connections, double width = 320);

  const std::vector<KTUser>& userConnections() const { return userConnections_; }
  void setUserConnections(std::vector<KTUser> connections) { userConnections_ = std::move(connections); }
  void refreshCell();
  bool canSelectView() const { return true; }
  // Pushes the attendees screen, filtered to these connections, on the source's navigation.
  void didSelectViewFromSource(platform::ViewController& source);

  std::shared_ptr<platform::Label> attendeesLabel() const { return attendeesLabel_; }
  std::shared_ptr<platform::View> attendeeImages() const { return attendeeImages_; }
  // The texts of the "more" tile's labels ("+" and the number), empty when there is no such tile.
  std::vector<std::string> moreTileTexts() const;

 protected:
  explicit ConnectionAttendeesCell(const platform::Rect& frame);

 private:
  int maximumPlaces() const;
  void configureConnectionPhotos();
  void configureAttendingLabel();
  void adjustSubviews();
  void applyTheme();

  std::vector<KTUser> userConnections_;
  std::shared_ptr<platform::Label> attendeesLabel_;
  std::shared_ptr<platform::View> attendeeImages_;
  std::shared_ptr<platform::View> moreTile_;
};

}  // namespace kestroval
