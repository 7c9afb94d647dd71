// The game screen's picture: the skin's background at the game's brightness, the board scene,
// the layer map, the menus, the status banner and the flowers.
#include <GL/gl.h>

#include "game/board_scene.h"
#include "game/game_screen.h"
#include "game/game_screen_parts.h"
#include "game/game_screen_turns.h"
#include "game/layer_map.h"
#include "render/draw2d.h"
#include "shell/video.h"
#include "ui/decorations.h"
#include "ui/menu.h"
#include "ui/status_banner.h"

namespace {

// The win flowers grow on a 640 x 480 plane, centred on a window of any shape.
constexpr int32_t decorationWidth = 640;
constexpr int32_t decorationHeight = 480;

void projectDecorationPlane() {
    const LayoutSpace space =
        projectLayoutSpace(screenWidth(), screenHeight(), decorationWidth, decorationHeight);
    glTranslatef(float(space.width - decorationWidth) / 2.0f,
                 float(space.height - decorationHeight) / 2.0f, 0.0f);
}

}  // namespace

void gameScreenDraw() {
    const GameScreenState& screen = gameScreenState();
    drawBackgroundPicture(screen.background, turnsBrightness());
    sceneDraw();
    // A menu without a panel draws in the projection and state it finds: set the window's own
    // 2D projection, so that the menus never land in the scene's 3D one, and leave none of
    // the scene's depth test, culling, lighting or fog to the flat pictures.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    set2DProjection(uint16_t(screenWidth()), uint16_t(screenHeight()));
    layerMapDraw();
    menuDraw(screen.current);
    if (screen.caption) menuDraw(screen.caption);
    statusBannerDraw();
    projectDecorationPlane();
    flowersDraw();
}
