#pragma once
// Frame shortcuts on views: edges and sizes read and moved one at a time.
#include "platform/kit/View.h"

namespace kestroval {

double left(const platform::View& view);
double top(const platform::View& view);
double width(const platform::View& view);
double height(const platform::View& view);
double right(const platform::View& view);
double bottom(const platform::View& view);
// Move keeping the size.
void setLeft(platform::View& view, double x);
void setTop(platform::View& view, double y);
void setRight(platform::View& view, double right);
void setBottom(platform::View& view, double bottom);
// Resize keeping the origin.
void setWidth(platform::View& view, double width);
void setHeight(platform::View& view, double height);

}  // namespace kestroval
