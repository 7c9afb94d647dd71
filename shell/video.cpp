// The window is SDL 1.2's single video surface with an OpenGL context; closing the video
// subsystem destroys both, which is how the full-screen toggle starts over.
#include "shell/video.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/display_loss.h"
#include "render/draw2d.h"
#include "render/texture.h"
#include "shell/settings.h"
#include "shell/window_sizes.h"

namespace {

constexpr const char* windowCaption = "Orbalon by Kelvane";
constexpr const char* iconCaption = "Orbalon";
constexpr const char* iconFile = "perle_1a.png";
// The frustum's half height at the near plane is a quarter of its distance.
constexpr float frustumSlope = 0.25f;

struct VideoState {
    int32_t width = 640;  // the size shown now: the window's, or the desktop's in full screen
    int32_t height = 480;
    WindowSize window = {640, 480};  // the window's size, kept while in full screen
    bool windowed = true;
    float nearPlane = 5.0f;
    float farPlane = 100.0f;
    float aspect = 640.0f / 480.0f;
    bool open = false;
    int bitsPerPixel = 0;
    // An empty display list of our own that tells whether a new mode kept the OpenGL context
    // (a list, so that the texture cache's names are left alone).
    GLuint contextMarker = 0;
};

VideoState video;

void requestGLAttributes() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A missing icon leaves the system's default one.
void setWindowIcon() {
    SDL_Surface* icon = IMG_Load(iconFile);
    if (!icon) return;
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

void loadPerspective() {
    const double n = video.nearPlane;
    const double halfWidth = n * video.aspect * frustumSlope;
    const double halfHeight = n * frustumSlope;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, n, video.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The smallest window every screen is laid out for.
constexpr int32_t minimumWidth = 640;
constexpr int32_t minimumHeight = 480;

Uint32 modeFlags() { return SDL_OPENGL | (video.windowed ? SDL_RESIZABLE : SDL_FULLSCREEN); }

// The preferences keep the size the player chose, not one the desktop forced at start-up.
void keepWindowSize() {
    appSettings.windowWidth = video.window.width;
    appSettings.windowHeight = video.window.height;
}

void markContext() {
    video.contextMarker = glGenLists(1);
    glNewList(video.contextMarker, GL_COMPILE);  // a name becomes a list once defined
    glEndList();
}

// Without a display SDL would fall back to drawing into memory, and the game would run on
// unseen and never end; a player's own choice of driver stands.
void chooseWindowingSystems() { setenv("SDL_VIDEODRIVER", "x11,wayland", 0); }

// Full screen takes the desktop's own size, so that the picture is not stretched; with the
// desktop's size unknown it keeps the window's. Back in the window, the window's size returns.
WindowSize sizeToShow() {
    const WindowSize desktop = desktopSize();
    if (video.windowed || desktop.width <= 0 || desktop.height <= 0) return video.window;
    return desktop;
}

bool openMode() {
    chooseWindowingSystems();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        std::printf("Error initializing video: %s\n", SDL_GetError());
        return false;
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || !info->vfmt) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    video.bitsPerPixel = info->vfmt->BitsPerPixel;
    requestGLAttributes();
    setWindowIcon();
    setenv("SDL_VIDEO_CENTERED", "1", 1);
    const WindowSize size = sizeToShow();
    video.width = size.width;
    video.height = size.height;
    if (!SDL_SetVideoMode(video.width, video.height, video.bitsPerPixel, modeFlags())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    setDrawWindowSize(video.width, video.height);
    markContext();
    SDL_WM_SetCaption(windowCaption, iconCaption);
    SDL_ShowCursor(SDL_DISABLE);
    watchDisplayLoss();
    video.open = true;
    return true;
}

}  // namespace

bool videoReadDesktopSize() {
    chooseWindowingSystems();
    // A failed start is undone too: the next start would otherwise pass without a video system.
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Before a window opens, the current mode is the desktop's.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const bool known = info && info->current_w > 0 && info->current_h > 0;
    if (known) setDesktopSize({info->current_w, info->current_h});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return known;
}

void videoConfigure(int32_t width, int32_t height, bool windowed) {
    video.width = width;
    video.height = height;
    video.window = {width, height};
    setDrawWindowSize(width, height);
    video.windowed = windowed;
}

bool videoOpen() {
    if (!openMode()) return false;
    resetGLState();
    return true;
}

void videoClose() {
    video.open = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int toggleFullScreen() {
    videoClose();
    video.windowed = !video.windowed;
    int result = 1;
    if (!videoOpen()) {
        video.windowed = !video.windowed;
        result = -1;
        if (!videoOpen()) {
            videoClose();
            return 0;
        }
    }
    if (!reloadAllTextures()) {
        videoClose();
        return 0;
    }
    appSettings.fullScreen = video.windowed ? 0 : 1;
    return result;
}

bool videoResize(int32_t width, int32_t height) {
    width = std::max(width, minimumWidth);
    height = std::max(height, minimumHeight);
    if (!video.open) return false;
    if (!video.windowed) {
        video.window = {width, height};
        keepWindowSize();
        return false;
    }
    if (width == video.width && height == video.height) {
        keepWindowSize();
        return false;
    }
    if (!SDL_SetVideoMode(width, height, video.bitsPerPixel, modeFlags())) return false;
    video.width = width;
    video.height = height;
    video.window = {width, height};
    setDrawWindowSize(width, height);
    // Some systems give a resized window a new OpenGL context: the textures then come back
    // from the cache, as after the full-screen toggle.
    if (!glIsList(video.contextMarker)) {
        markContext();
        reloadAllTextures();
    }
    resetGLState();
    keepWindowSize();
    return true;
}

void swapBuffers() { SDL_GL_SwapBuffers(); }

void setPerspective(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    if (height > 0) video.aspect = float(width) / float(height);
    loadPerspective();
}

void applyPerspective() { loadPerspective(); }

bool resetGLState() {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    setPerspective(video.width, video.height);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDisable(GL_FOG);
    return true;
}

bool isVideoOpen() { return video.open; }
bool isFullScreen() { return !video.windowed; }
int32_t screenWidth() { return video.width; }
int32_t screenHeight() { return video.height; }
int32_t windowedWidth() { return video.window.width; }
int32_t windowedHeight() { return video.window.height; }
float nearPlane() { return video.nearPlane; }
