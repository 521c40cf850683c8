#pragma once
// Makes the about screen reachable by its module word ("about").
namespace kestroval {

void registerAboutScreen();

}  // namespace kestroval
