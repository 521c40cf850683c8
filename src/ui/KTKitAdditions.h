#pragma once
// Additions to tables (a loading row and an error text while a request runs or after it failed), web
// views (no bounce, no shadows, local pages with a bundled style sheet) and action sheets.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ActionSheet;
class NavigationController;
class TableView;
class WebView;
}  // namespace platform

namespace kestroval {

// The loading view and the error label share this tag, so a table shows at most one of them.
inline constexpr int kTableStatusViewTag = 912039;

void showLoadingIndicator(platform::TableView& table);
void hideLoadingIndicator(platform::TableView& table);
void showErrorMessage(platform::TableView& table, const std::string& message);
// The error message and, under it, a button with the title that calls `retry` when tapped. Both carry
// the status tag, so the next loading indicator or message takes their place.
void showErrorMessageWithRetry(platform::TableView& table, const std::string& message, const std::string& buttonTitle,
                               std::function<void()> retry);

void disableBounceAndScroll(platform::WebView& webView);
void removeShadows(platform::WebView& webView);
// The page is the style sheet's text (empty when the resource "name.css" is missing), a space and the HTML.
void loadLocalHTMLStringAndCSSFile(platform::WebView& webView, const std::string& html, const std::string& cssName);

// Shown in the container's view on systems 7 and later, from its toolbar before.
void showInNavController(platform::ActionSheet& sheet, const std::shared_ptr<platform::NavigationController>& nav);

}  // namespace kestroval
