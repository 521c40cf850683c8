#pragma once
// The demo's Twitter: the demo service answers Twitter's API with the demo tweets and knows the demo
// device's account, and this run acts as a device with that Twitter account, whose requests go to the
// demo service (its API host and web sites point there, so nothing leaves the machine).
namespace fakeservice {
class FakeService;
}

namespace kestroval {

void useDemoTwitter(fakeservice::FakeService& service);

}  // namespace kestroval
