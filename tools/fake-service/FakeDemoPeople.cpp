/*
 * Builds a set of linked demo records as JSON values and then writes them into the service's state
 * in one updateState call. Small builders give each kind of record the same fields, and cards nest
 * inside the connection of the person who shares them. The account has to be there first, with a
 * user object, and addDemoEventDetails later picks the active connections out of what is stored
 * here.
 */
#include "fake-service/FakeDemoPeople.h"

#include <nlohmann/json.hpp>

namespace fakeservice {

namespace {

using platform::Value;

Value card(const std::string& id, const std::string& owner, const std::string& title, const std::string& company,
           Value details) {
  return {{"card_id", id}, {"user_id", owner}, {"title", title}, {"company", company}, {"image", ""}, {"details", details}};
}

Value person(const std::string& id, const std::string& first, const std::string& last, const std::string& gender) {
  return {{"user_id", id}, {"firstName", first}, {"lastName", last}, {"gender", gender}, {"avatar", ""}, {"cover", ""}};
}

Value connection(Value user, const std::string& state, Value cards, const std::string& note = "") {
  // The card_id is the same for every connection and names the first card that addDemoPeople puts
  // on the account, so renaming that card means changing it here too.
  return {{"user", user}, {"state", state}, {"cards", cards}, {"note", note}, {"card_id", "demo-card-work"}};
}

}  // namespace

void addDemoPeople(FakeService& service, const std::string& accountEmail) {
  const Value twitter{{"name", "@danademo"}, {"uuid", "tw-demo-1"}, {"provider", "twitter"}, {"url", "https://twitter.com/danademo"}};
  const Value linkedin{{"name", "Dana Demo"}, {"uuid", "li-demo-1"}, {"provider", "linkedin"},
                       {"url", "https://www.linkedin.com/profile/view?id=48151623"}};
  // The links inside the details repeat the name, uuid and url of the account's own links above
  // (tw-demo-1, li-demo-1), so a change to one belongs in both.
  const Value cards = Value::array(
      {card("demo-card-work", "demo-1", "Product Designer", "Kestrel Works",
            {{"email", "dana@kestrel-works.example"}, {"phone", "+1 415 555 0142"}, {"website", "kestrel-works.example"},
             {"linkedin", {{"name", "Dana Demo"}, {"uuid", "li-demo-1"}, {"url", "https://www.linkedin.com/profile/view?id=48151623"}}}}),
       card("demo-card-side", "demo-1", "Organiser", "Bay Sketch Club",
            {{"email", "dana.sketches@mail.example"}, {"phone", ""}, {"website", ""},
             {"twitter", {{"name", "@danademo"}, {"uuid", "tw-demo-1"}, {"url", "https://twitter.com/danademo"}}}})});
  // The list holds more than its name says: p1 to p3 are active, p4 and p5 inbound, p6 outbound,
  // and only the state field tells them apart. Value::array is spelled out so that a list of one
  // card stays a list however the braces are read.
  const Value active = Value::array(
      {connection(person("demo-p1", "Amara", "Okafor", "female"), "active",
                  Value::array({card("p1-card", "demo-p1", "Head of Research", "Lumen Robotics",
                                     {{"email", "amara@lumen.example"}, {"phone", "+44 20 7946 0321"},
                                      {"website", "lumen.example/research"},
                                      {"twitter", {{"name", "@amara_o"}, {"uuid", "tw-p1"}, {"url", "https://twitter.com/amara_o"}}}})}),
                  "Met at the keynote; wants the slides on sensor fusion."),
       connection(person("demo-p2", "Björn", "Lindqvist", "male"), "active",
                  Value::array({card("p2-card", "demo-p2", "Founder", "",
                                     {{"email", "bjorn@fjord.example"}, {"phone", ""}, {"website", ""}})})),
       connection(person("demo-p3", "Mei", "Chen", "female"), "active",
                  Value::array({card("p3-card", "demo-p3", "Developer Advocate", "Cloudberry",
                                     {{"email", ""}, {"phone", "+1 206 555 0199"}, {"website", "cloudberry.example"}}),
                                card("p3-side", "demo-p3", "Photographer", "",
                                     {{"email", "mei.photo@mail.example"}, {"phone", ""}, {"website", ""}})}),
                  "Coffee on Thursday."),
       connection(person("demo-p4", "Lucas", "Moreau", "male"), "inbound", Value::array()),
       connection(person("demo-p5", "Priya", "Raman", "female"), "inbound", Value::array()),
       connection(person("demo-p6", "Tomás", "Herrera", "male"), "outbound", Value::array())});

  service.updateState([&](Value& state) {
    Value& user = state["accounts"][accountEmail]["user"];
    // Without a user object under this email no links, cards or connections are added.
    if (!user.is_object()) return;
    // Links the account already has are kept and these two appended, so a second call would list
    // them twice, while the cards are replaced as a whole.
    if (!user["accounts"].is_array()) user["accounts"] = Value::array();
    user["accounts"].push_back(twitter);
    user["accounts"].push_back(linkedin);
    user["cards"] = cards;
    for (const Value& entry : active) {
      // Keyed by user id, such as demo-p1, so adding the same person again replaces the entry.
      // Readers find the user and state under "record".
      state["connections"][entry["user"]["user_id"].get<std::string>()] = {{"record", entry}, {"stamp", 1}};
    }
  });
}

}  // namespace fakeservice
