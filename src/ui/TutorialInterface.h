#pragma once
// The layout resource "TutorialViewController" of the welcome tutorial.
namespace kestroval {

struct TutorialInterface {
  static constexpr double kTextWidth = 265;
  static void registerInterface();
};

}  // namespace kestroval
