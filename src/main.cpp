// The executable `kestroval`: the application in a desktop window, or headless following a tour.
#include <string>
#include <vector>

#include "exe/ApplicationMain.h"

int main(int argc, char** argv) { return kestroval::ApplicationMain::run(std::vector<std::string>(argv + 1, argv + argc)); }
