#include "data/MenuItem.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<MenuItem>& menuItemColumns() {
  static const internal::RecordColumns<MenuItem> c{
      {{"id", &MenuItem::id}},
      {{"name", &MenuItem::name},
       {"image", &MenuItem::image},
       {"guide_id", &MenuItem::guide_id},
       {"parent_id", &MenuItem::parent_id},
       {"purpose", &MenuItem::purpose},
       {"url", &MenuItem::url},
       {"rank", &MenuItem::rank},
       {"last_updated", &MenuItem::last_updated}},
      {}};
  return c;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::map<std::string, std::string> dictionaryFromQueryComponents(const std::optional<std::string>& url) {
  std::map<std::string, std::string> params;
  if (!url) return params;
  auto halves = split(*url, '?');
  if (halves.size() < 2) return params;
  for (const auto& piece : split(halves[1], '&')) {
    auto pair = split(piece, '=');
    if (pair.size() < 2) continue;
    params[pair[0]] = pair[1];
  }
  return params;
}
}  // namespace

MenuItem::MenuItem(const platform::Value& info) { menuItemColumns().assign(*this, info); }
platform::Value MenuItem::dictionaryFromResultSet(const ResultSet& rows) { return menuItemColumns().read(rows); }
MenuItem MenuItem::modelFromResultSet(const ResultSet& rows) {
  MenuItem item;
  menuItemColumns().fill(item, rows);
  return item;
}

const std::vector<std::string>& MenuItem::getMenuComponents() const {
  if (!components_)
    components_ = std::make_shared<const std::vector<std::string>>(url ? split(*url, '/') : std::vector<std::string>{});
  return *components_;
}

std::optional<std::string> MenuItem::menuType() const {
  const auto& parts = getMenuComponents();
  if (parts.size() < 5) return std::nullopt;
  return parts[4];
}

const std::map<std::string, std::string>& MenuItem::params() const {
  if (!params_) params_ = std::make_shared<const std::map<std::string, std::string>>(dictionaryFromQueryComponents(url));
  return *params_;
}

std::optional<std::string> MenuItem::getValueForParam(const std::string& name) const {
  const auto& all = params();
  auto it = all.find(name);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

void MenuItem::prepareLink() const {
  getMenuComponents();
  params();
}

}  // namespace kestroval
