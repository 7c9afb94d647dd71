// The yardstick for start-up and memory: the least an SDL program can do to show an OpenGL
// frame. It opens a 640 x 480 OpenGL window as the game does, clears it, swaps once and ends.
#include <GL/gl.h>
#include <SDL/SDL.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(640, 480, 0, SDL_OPENGL)) {
        SDL_Quit();
        return 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    SDL_Quit();
    return 0;
}
