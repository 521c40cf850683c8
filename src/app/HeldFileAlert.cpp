/*
 * Chooses the wording for a database file that another program holds, going only by where the
 * file's path lies. The path is sorted in order: app.db in the documents folder, then a file in a
 * folder directly below documents, then everything else. titleFor and messageFor sort it
 * separately with the same two helpers, so a new kind of file has to be added to both. show puts
 * the pair on screen unless the alert in view already covers it.
 */
#include "app/HeldFileAlert.h"

#include <filesystem>

#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/AlertView.h"
#include "ui/HeldPersonalData.h"

namespace kestroval {

namespace {

constexpr const char* kGuideDataTitle = "Guide Data Not Available";
constexpr const char* kOtherFileTitle = "Data Not Available";
constexpr const char* kCloseThatProgram = "Close that program, then open this application again.";

bool isAppDatabase(const std::filesystem::path& file) {
  return file.lexically_normal() == (platform::Sandbox::documents() / "app.db").lexically_normal();
}

// The guide whose folder holds the file, by its name; none for a file outside every guide's folder.
std::optional<std::string> guideNameOf(const std::filesystem::path& file) {
  const auto folder = file.lexically_normal().parent_path();
  // Only files exactly one folder deep count: documents/42/a.db gives folder 42, while
  // documents/42/b/a.db or a file directly in documents gives none.
  if (folder.parent_path() != platform::Sandbox::documents().lexically_normal()) return std::nullopt;
  auto guide = DataController::sharedDataController().guideForProdId(folder.filename().string());
  // The folder's name is taken as the product id. An unknown guide or an empty name still counts
  // as a guide's folder and reads "this guide".
  if (guide && guide->name && !guide->name->empty()) return *guide->name;
  return std::string("this guide");
}

}  // namespace

const char* const HeldFileAlert::kAppDatabaseTitle = "Personal Data Not Kept";
const char* const HeldFileAlert::kAppDatabaseMessage =
    "Another program is using the file for your notes, schedule and messages, so what you enter now is not kept. "
    "Close that program, then open this application again.";

std::string HeldFileAlert::titleFor(const std::string& path) {
  if (isAppDatabase(path)) return kAppDatabaseTitle;
  return guideNameOf(path) ? kGuideDataTitle : kOtherFileTitle;
}

std::string HeldFileAlert::messageFor(const std::string& path) {
  if (isAppDatabase(path)) return kAppDatabaseMessage;
  if (auto guide = guideNameOf(path)) {
    return "Another program is using the file for the data of " + *guide + ", so it cannot be shown now. " +
           kCloseThatProgram;
  }
  return std::string("Another program is using a file of this application, so what it holds cannot be shown now. ") +
         kCloseThatProgram;
}

void HeldFileAlert::show(const std::string& path) {
  const std::string message = messageFor(path);
  if (auto visible = platform::AlertView::visibleAlertView()) {
    // The message is compared, not the title, because all guides share one title and differ only
    // in the message.
    if (visible->message() == message) return;
    // The tap that met the hold of app.db has said what it could not do, and why: one tap, one alert.
    if (isAppDatabase(path) && HeldPersonalData::tellsOfTheHold(visible->message())) return;
  }
  platform::AlertView::create(titleFor(path), message, {}, platform::localizedString("OK"))->show();
}

}  // namespace kestroval
