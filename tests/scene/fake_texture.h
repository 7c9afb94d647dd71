// Textures without a window, for tests that link the scene without render/texture.cpp:
// loadTexture and releaseTexture keep counts instead of OpenGL objects. A name starting with
// "missing" (or an empty or null name) fails to load, as an absent picture would.
#pragma once
#include <string>

int fakeTextureReferences();  // references handed out and not yet released
std::string fakeTextureLastName();
bool fakeTextureLastAlpha();
