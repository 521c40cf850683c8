#pragma once
// One titled group of rows of the context menu. Each group also knows which part of the menu made it,
// so that a removal takes away exactly the group it is meant for, wherever that group stands.
#include <memory>
#include <string>
#include <vector>

namespace kestroval {

class KTObjectLink;

struct ContextMenuGroup {
  enum class Kind { User, Guide, Share, Module };

  ContextMenuGroup(std::string groupTitle, std::vector<std::shared_ptr<KTObjectLink>> groupItems,
                   Kind groupKind = Kind::Module)
      : title(std::move(groupTitle)), items(std::move(groupItems)), kind(groupKind) {}

  std::string description() const { return "Group Title: " + title; }

  std::string title;
  std::vector<std::shared_ptr<KTObjectLink>> items;
  Kind kind = Kind::Module;
};

}  // namespace kestroval
