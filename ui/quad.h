// One textured quad in 2D for the widgets' pictures (slider bar, cross and knob; the
// pointer), with the corners in the order all 2D pictures of the game use. Needs the OpenGL
// context; the caller binds the texture and sets the state.
#pragma once
#include "render/draw2d_layout.h"  // TileQuad

void drawTexturedQuad(const TileQuad& quad);
