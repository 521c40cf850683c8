#pragma once
// The builder lives with the tools (the demo guides are made with it too).
#include "guide-builder/GuideBuilder.h"
