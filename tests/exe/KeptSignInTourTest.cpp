// Signing in outlasts the application: the demo account signs in (tests/exe/kept-sign-in.tour, or
// kept-sign-in-tablet.tour) and the application quits; the next launch on the same home
// (kept-sign-in-next-launch.tour, kept-sign-in-next-launch-tablet.tour) finds the person signed in, as the
// demo service kept the session in the home.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;

void expectSignedInAfterARelaunchOn(const std::filesystem::path& root, bool tablet) {
  const auto home = root / "kestroval";
  const std::string prefix = tablet ? "tablet-" : "";
  std::vector<std::string> device;
  if (tablet) device.push_back("--tablet");

  auto first = root / "first";
  auto result = exetest::runTour(tablet ? "kept-sign-in-tablet.tour" : "kept-sign-in.tour", home, first, device,
                                 std::nullopt, 120);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(first, {{(prefix + "kept-signed-in").c_str(), {"Dana Demo"}, {"Sign In"}},
                          {(prefix + "kept-register").c_str(), {"Register for Session"}, {"Sign In to Register"}}});

  auto next = root / "next";
  result = exetest::runTour(tablet ? "kept-sign-in-next-launch-tablet.tour" : "kept-sign-in-next-launch.tour", home,
                            next, device, std::nullopt, 120);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(next, {{(prefix + "kept-next-register").c_str(), {"Register for Session"}, {"Sign In to Register"}},
                         {(prefix + "kept-next-drawer").c_str(), {"Dana Demo"}, {"Sign In"}}});
}

TEST(KeptSignInTour, OnAPhoneAndATabletTheNextLaunchFindsThePersonSignedIn) {
  support::TempSandbox sandbox;
  auto tablet = std::async(std::launch::async, [root = sandbox.home() / "tablet"] {
    SCOPED_TRACE("tablet");
    expectSignedInAfterARelaunchOn(root, true);
  });
  {
    SCOPED_TRACE("phone");
    expectSignedInAfterARelaunchOn(sandbox.home() / "phone", false);
  }
  tablet.get();
}

}  // namespace
