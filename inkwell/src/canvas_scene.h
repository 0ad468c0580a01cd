// Reads a Tk canvas's items into a scene: lines, rectangles, ovals,
// polygons, arcs and texts as vectors, every other item as the picture the
// canvas window shows of it.
#pragma once

#include <tcl.h>

#include <string>

#include "scene.h"

namespace inkwell {

struct CanvasScene {
  Scene scene;
  // The largest left and top edges of the items' bounding boxes (at least 0).
  int maxX = 0, maxY = 0;
};

// Builds the scene of canvas `path` (an existing canvas widget) in canvas
// coordinates. Items drawn from the screen need the canvas to be mapped; when
// it is not they are left out and `skipped` counts them.
CanvasScene ReadCanvasScene(Tcl_Interp* interp, const std::string& path, int& skipped);

// The screen's dots per inch across and down, as Tk reports the screen.
void ScreenDpi(Tcl_Interp* interp, const std::string& path, double& dpiX, double& dpiY);

}  // namespace inkwell
