#include "data/MenuItem.h"

#include <algorithm>
#include <string_view>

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

// Calls `piece` with each part of the text between separators, empty parts included.
template <class Piece>
void forEachPart(std::string_view text, char separator, Piece&& piece) {
  while (true) {
    size_t end = text.find(separator);
    piece(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string> components(std::string_view url) {
  std::vector<std::string> parts;
  parts.reserve(static_cast<size_t>(std::count(url.begin(), url.end(), '/')) + 1);
  forEachPart(url, '/', [&](std::string_view part) { parts.emplace_back(part); });
  return parts;
}

// The query is the text between the first "?" and a possible second one; each "&"-separated piece with an
// "=" gives a name and the text up to a further "=" (kept as written, not percent-decoded); a later piece
// of the same name wins.
std::map<std::string, std::string> dictionaryFromQueryComponents(std::string_view url) {
  std::map<std::string, std::string> params;
  size_t question = url.find('?');
  if (question == std::string_view::npos) return params;
  std::string_view query = url.substr(question + 1);
  query = query.substr(0, query.find('?'));
  forEachPart(query, '&', [&](std::string_view piece) {
    size_t equals = piece.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view value = piece.substr(equals + 1);
    params.insert_or_assign(std::string(piece.substr(0, equals)), std::string(value.substr(0, value.find('='))));
  });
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

const MenuItem::LinkParts& MenuItem::linkParts() const {
  if (!link_) {
    std::string_view text = url ? std::string_view(*url) : std::string_view();
    link_ = std::make_shared<const LinkParts>(
        LinkParts{url ? components(text) : std::vector<std::string>{}, dictionaryFromQueryComponents(text)});
  }
  return *link_;
}

const std::vector<std::string>& MenuItem::getMenuComponents() const { return linkParts().components; }

std::optional<std::string> MenuItem::menuType() const {
  const auto& parts = getMenuComponents();
  if (parts.size() < 5) return std::nullopt;
  return parts[4];
}

const std::map<std::string, std::string>& MenuItem::params() const { return linkParts().params; }

std::optional<std::string> MenuItem::getValueForParam(const std::string& name) const {
  const auto& all = params();
  auto it = all.find(name);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

void MenuItem::prepareLink() const { linkParts(); }

}  // namespace kestroval
