#include "fake-service/FakeDemoAttendees.h"

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace fakeservice {

namespace {

using platform::Value;

struct Name {
  const char* first;
  const char* last;
};

// Pairs that belong together per script; the crowd mixes them by position.
const std::vector<std::vector<Name>> kScripts = {
    {{"Anna", "Åberg"}, {"Lars", "Øye"}, {"Emre", "Ünal"}, {"Chloé", "Dubois"}, {"Jonas", "Schäfer"}, {"Sofia", "García"},
     {"Liam", "O'Brien"}, {"Noah", "Baker"}, {"Zoë", "Ellis"}, {"Mateo", "Núñez"}, {"Ines", "Kowalska"}, {"Pavel", "Novák"}},
    {{"Иван", "Петров"}, {"Ольга", "Смирнова"}, {"Дмитрий", "Волков"}, {"Анна", "Козлова"}},
    {{"Νίκος", "Παπαδόπουλος"}, {"Ελένη", "Γεωργίου"}},
    {{"小龙", "李"}, {"美玲", "王"}, {"健", "張"}, {"翔太", "佐藤"}, {"さくら", "高橋"}, {"민준", "김"}, {"서연", "박"}},
    {{"أحمد", "حسن"}, {"ليلى", "منصور"}},
    {{"अर्जुन", "शर्मा"}, {"प्रिया", "पटेल"}},
};

Value attendee(const std::string& id, const std::string& first, const std::string& last, const char* gender) {
  return {{"a", 1}, {"usr", {{"uid", id}, {"f", first}, {"l", last}, {"g", gender}}}};
}

}  // namespace

void addDemoAttendees(FakeService& service, int guideId, int count) {
  Value list = Value::array();
  // The demo account's connections attend too: they head the list.
  for (const auto& [id, first, last] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"demo-p1", "Amara", "Okafor"}, {"demo-p2", "Björn", "Lindqvist"}, {"demo-p3", "Mei", "Chen"},
           {"demo-p4", "Lucas", "Moreau"}, {"demo-p6", "Tomás", "Herrera"}}) {
    list.push_back({{"record", attendee(id, first, last, "")}, {"stamp", 1}});
  }
  for (int i = 0; i < count; ++i) {
    const auto& script = kScripts[static_cast<size_t>(i) % kScripts.size()];
    const Name& first = script[static_cast<size_t>(i / kScripts.size()) % script.size()];
    const Name& last = script[static_cast<size_t>(i / 7 + 3) % script.size()];
    // Some people give a first name only.
    const std::string lastName = i % 19 == 5 ? "" : last.last;
    list.push_back({{"record", attendee("crowd-" + std::to_string(i), first.first, lastName, i % 2 ? "male" : "female")},
                    {"stamp", 1}});
  }
  // Moved in, not copied: the demo service fills this on every launch of the application.
  service.updateState([&](Value& state) { state["attendees"][std::to_string(guideId)] = std::move(list); });
}

}  // namespace fakeservice
