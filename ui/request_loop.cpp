// The modal request's own loop: it freezes a picture of the screen behind, then reads input and
// draws the request over the darkened picture until an answer comes.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "foundation/memory.h"
#include "foundation/text_table.h"
#include "platform/message_box.h"
#include "render/draw2d.h"
#include "render/draw2d_layout.h"
#include "shell/cursor.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "ui/menu.h"
#include "ui/request.h"

namespace {

constexpr int32_t undecided = -1;
constexpr uint32_t loopDelayMs = 10;
constexpr int exitNoWindow = 10;
constexpr ColourRGBA headingColour = 0xFFFFFFFF;
constexpr float dimmed = 0.75f;

struct RequestRun {
    int32_t result = undecided;
};
RequestRun run;

void requestHandler(Menu*, int32_t, int32_t userData, MenuEvent event) {
    if (event == MenuEvent::activate) run.result = userData;
}

bool addButton(Menu* menu, const char* text, int32_t answer, ColourRGBA colour) {
    return menuAddItem(menu, {itemText(text), itemHandler(requestHandler), itemUserData(answer),
                              itemColour(colour)});
}

// A request the player cannot read would wait for an answer nobody can give: without its font
// (missing or broken) or with a line or button whose text could not be copied, it counts as
// one that cannot be built.
bool showsAllItsText(const Menu* menu) {
    if (!menu->font) return false;
    for (int32_t i = 0; i < menuItemCount(menu); i++)
        if (!menuItemAt(menu, i)->text) return false;
    return true;
}

Menu* buildMenuOfLines(const char** lines, int32_t lineCount, const char* cancel,
                       std::initializer_list<const char*> options) {
    Menu* menu = menuCreate({menuFont(appSettings.fontFile), menuAreaWidth(screenWidth()),
                             menuAreaHeight(screenHeight()), menuPanelColour(requestColour()),
                             menuPanelShadow(true), menuWobble(1)});
    if (!menu) return nullptr;
    bool built = true;
    for (int32_t i = 0; i < lineCount; i++)
        built &=
            menuAddItem(menu, {itemText(lines[i]), itemEnabled(false), itemColour(headingColour)});
    int32_t answer = 1;
    for (const char* option : options) {
        if (!option || answer > requestMaxOptions) break;
        built &= addButton(menu, option, answer++, appSettings.menuColourNormal);
    }
    built &= addButton(menu, cancel, 0, appSettings.menuColourCancel);
    if (built && showsAllItsText(menu)) return menu;
    menuDestroy(menu);
    return nullptr;
}

// The screen behind the request as it was when the request opened, and the size it had.
struct FrozenScreen {
    TextureHandle picture = 0;
    int32_t width = 0, height = 0;
};

// The picture covers the window, without being stretched, even after the window changed size
// under the request: the screen behind lays itself out again only once the request is answered.
void drawFrozen(const FrozenScreen& frozen, float brightness) {
    const PictureCrop crop = coverCrop(frozen.width, frozen.height, screenWidth(), screenHeight());
    set2DProjection(uint16_t(std::lround(crop.width)), uint16_t(std::lround(crop.height)));
    glTranslatef(-crop.left, -crop.top, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor4f(brightness, brightness, brightness, 1.0f);
    drawTiledImage(frozen.picture);
}

// The screen behind the request, without the pointer: its frame is drawn afresh and read back
// before any swap, since a swap leaves the back buffer's contents undefined, and what the
// pointer once covered may since have been another request's panel.
FrozenScreen freezeScreen() {
    drawFrameWithoutPointer();
    return {grabScreen(GL_BACK, 0, 0, screenWidth(), screenHeight()), screenWidth(),
            screenHeight()};
}

// Every mode change, even the fallback to the previous mode, comes with a new OpenGL context
// that lacks the frozen picture (a grab, which the texture cache does not restore): it is
// taken again from the screen, whose own textures the cache has restored.
void toggleOrEnd(FrozenScreen* frozen) {
    if (toggleFullScreen() == 0) std::exit(exitNoWindow);
    releaseTiledImage(frozen->picture);
    *frozen = freezeScreen();
}

using RequestBuilder = std::function<Menu*()>;

// The request made again for a window that changed size (dragged, or to or from full screen),
// in the font of the new size, with the same answer selected; the old one stays when the new
// one cannot be made.
void rebuildForNewSize(const RequestBuilder& build, Menu** menu) {
    loadFontSetting(screenWidth(), screenHeight());
    Menu* made = build();
    if (!made) return;
    made->selected = (*menu)->selected;
    made->keyboard = (*menu)->keyboard;
    menuDestroy(*menu);
    *menu = made;
}

void runUntilAnswered(const RequestBuilder& build, Menu** shown, FrozenScreen* frozen) {
    while (run.result == undecided) {
        SDL_Delay(loopDelayMs);
        updateFrameTime();
        inputUpdate();
        takeWindowResized();  // the size itself is compared below
        if (wasPressed(InputCode::fullScreenKey)) toggleOrEnd(frozen);
        if ((*shown)->areaWidth != screenWidth() || (*shown)->areaHeight != screenHeight())
            rebuildForNewSize(build, shown);
        Menu* menu = *shown;
        // Closing the window answers as Escape does; the close stays pending so that the
        // frame loop quits once the request has returned.
        if (isDown(InputCode::closeRequest)) {
            inputKeepCloseRequest();
            run.result = 0;
            break;
        }
        if (wasPressed(InputCode::escape)) {
            run.result = 0;
            break;
        }
        menuUpdate(menu);
        cursorUpdate();
        drawFrozen(*frozen, dimmed);
        menuDraw(menu);
        cursorDraw();
        swapBuffers();
    }
}

// False, showing nothing, when the request cannot be built (see showsAllItsText).
bool runMenu(const RequestBuilder& build, int32_t* answer) {
    Menu* menu = build();
    if (!menu) return false;
    FrozenScreen frozen = freezeScreen();
    wasPressed(InputCode::activate);  // the press that opened the request does not answer it
    run.result = undecided;
    runUntilAnswered(build, &menu, &frozen);
    drawFrozen(frozen, 1.0f);
    inputUpdate();  // the answering press does not reach the caller
    releaseTiledImage(frozen.picture);
    menuDestroy(menu);
    *answer = run.result;
    return true;
}

bool runRequest(const char* message, const char* cancel, std::initializer_list<const char*> options,
                int32_t* answer) {
    return runMenu([&] { return requestBuildMenu(message, cancel, options); }, answer);
}

}  // namespace

Menu* requestBuildMenu(const char* message, const char* cancel,
                       std::initializer_list<const char*> options) {
    char* text = message ? memoryCopyText(message) : nullptr;
    if (!text) return nullptr;
    const char* lines[requestMaxLines];
    const int32_t lineCount = requestSplitLines(text, lines, requestMaxLines);
    Menu* menu = buildMenuOfLines(lines, lineCount, cancel, options);  // the items copy the lines
    memoryRelease(text);
    return menu;
}

int32_t requestShow(const char* message, const char* cancel,
                    std::initializer_list<const char*> options) {
    int32_t answer = 0;
    return runRequest(message, cancel, options, &answer) ? answer : 0;
}

Menu* requestBuildQuestion(const char* message, const char* yes, const char* no) {
    Menu* menu = requestBuildMenu(message, no, {yes});
    if (menu) menu->selected = menuItemCount(menu) - 1;  // the cancel button, added last
    return menu;
}

bool requestAsk(const char* message, const char* yes, const char* no) {
    int32_t answer = 0;
    return runMenu([&] { return requestBuildQuestion(message, yes, no); }, &answer) && answer == 1;
}

void messageShow(const char* key) {
    const char* text = getText(key);
    int32_t answer = 0;
    // A window that cannot show the request (its font or panel missing) must not swallow the
    // message: the system's box shows it instead.
    if (isVideoOpen() && runRequest(text, getText("ok"), {}, &answer)) return;
    showSystemMessage(nullptr, text);
}
