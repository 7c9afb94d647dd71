/*
 * Gives the audio the game's preferences and skin file lookup, and gives the frame loop its
 * message display.
 */
#include "app/wiring.h"

#include "audio/audio.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "ui/request.h"

void wireLayers() {
    audioUse(&appSettings, skinResource);
    setCriticalMessage(messageShow);
}
