#pragma once
// The user's connections grouped for the connections list: sections keyed by the first character of the
// last name (a whole character, its case kept, "#" for an empty name), in the order the connections come,
// and the section a letter of the A to Z index jumps to.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/KTUserConnection.h"

namespace kestroval {

struct ConnectionSections {
  using Section = std::pair<std::string, std::vector<std::shared_ptr<KTUserConnection>>>;
  std::vector<Section> sections;

  // The first user-perceived character of the last name; "#" when there is none.
  static std::string keyForConnection(const KTUserConnection& connection);
  // Appends the connection to its key's section, adding the section at the end when it is new.
  void add(std::shared_ptr<KTUserConnection> connection);
  // The position of the first key equal to the letter or sorting after it; the number of keys when all
  // sort before it.
  int sectionForKey(const std::string& letter) const;
  // Removes the person's row; a section left empty goes too. False when the person is not listed.
  bool remove(const std::string& userID);
  size_t rowCount() const;
};

}  // namespace kestroval
