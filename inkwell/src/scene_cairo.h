// Draws a canvas scene as vectors through Cairo (images as pictures).
#pragma once

#include <cairo.h>

#include "scene.h"

namespace inkwell {

// Draws every shape of `scene` in canvas pixels into `cr` as its current
// transformation and clip stand; the state of `cr` is restored afterwards.
void DrawScene(cairo_t* cr, const Scene& scene);

// Sets a 0xRRGGBB colour as the source.
void SetSourceRgb(cairo_t* cr, unsigned rgb);

}  // namespace inkwell
