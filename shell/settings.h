// The game's configuration: AppSettings holds the values of the read-only "settings.cfg"
// and the player's "pimbo.prefs"; field names are the keys. Filled once at start-up,
// changed afterwards only by the full-screen toggle, the window's size (dragged or chosen), the
// volume sliders, the skin choice and the switches of the options page and of the game screen,
// and written back to "pimbo.prefs" at exit. Text fields own their copies (or are null).
#pragma once
#include <cstdint>

#include "audio/audio.h"  // AudioSettings

using ColourRGBA = uint32_t;  // 0xRRGGBBAA

// The audio's part (AudioSettings) is mixBufferSize from "settings.cfg" and the mutes and
// volumes from "pimbo.prefs".
struct AppSettings : AudioSettings {
    // "settings.cfg" (the window size and the kept keys may be overridden by the preferences)
    int32_t windowWidth = 640;
    int32_t windowHeight = 480;
    int32_t screenDepth = 16;
    int32_t buffers = 3;
    int16_t fullScreen = 0;
    char* serveraddress = nullptr;
    char* localport = nullptr;
    char* distantport = nullptr;
    ColourRGBA menuColourNormal = 0xFFFF00FF;
    ColourRGBA menuColourDisabled = 0xFFFF007F;
    ColourRGBA menuColourCancel = 0xFFBB00FF;
    ColourRGBA introMenuBGColour = 0x007F007F;
    ColourRGBA gameMenuBGColour = 0xFFFFFF00;
    ColourRGBA requestBGColourMenu = 0xAA6633FF;
    ColourRGBA requestBGColourGame = 0xBB7744CC;
    uint32_t delayms = 10;
    uint32_t masterbudgetms = 100;  // the master level's thinking time per move
    char* visitURL = nullptr;       // the web-site item's address; empty opens the shipped manual
    char* fontFile = nullptr;       // read from the font key chosen by the window size
    // The font one size smaller, for pages of long lines (the records and the games played).
    char* smallFontFile = nullptr;

    // "pimbo.prefs"
    int32_t windowLeft = 0;
    int32_t windowTop = 16;
    int32_t autohelp = 0;
    char* forcelang = nullptr;
    int32_t skin = 0;
    int16_t showthreats = 0;      // the board marks the cells that would complete a line
    int16_t spheremarks = 0;      // player 2's spheres carry a mark, to tell them apart by shape
    int16_t layermap = 0;         // the game screen shows the board's four layers side by side
    int16_t quickanimations = 0;  // falls, waits and the banner's slides take half the time
};

extern AppSettings appSettings;

// How many seconds of animation pass in one second of play: 2 with quick animations, else 1.
float animationPace();

// The first-time help is off while "autohelp" is past its last stage: every text has been shown
// or the player switched the tips off. Switching them on starts the help from its first text.
constexpr int32_t kAutohelpOff = 11;
bool tipsOn();
void setTipsOn(bool on);
// The settings key naming the font file for a window width: "font400" below 640, "font640",
// "font800", "font1024", "font1280" from 1280 and "font1440" from 1440.
const char* fontKeyForWidth(int32_t windowWidth);
// The key of the font one size smaller ("font400" has none smaller, and stays).
const char* smallerFontKeyForWidth(int32_t windowWidth);
// The width whose font suits a window: its own on a 4:3 window or a narrower one, else that of
// the 4:3 window of its height, so that a wide window's text is sized by its height.
int32_t fontWidthForWindow(int32_t windowWidth, int32_t windowHeight);

// Reads "settings.cfg" into appSettings; false when it has no "visitURL".
bool loadSettingsFile();
// Reads the font files named by the keys for a window of that size (fontWidthForWindow);
// false when the font's key is missing. Read again whenever the window changes size.
bool loadFontSetting(int32_t windowWidth, int32_t windowHeight);
void loadPreferences();    // reads "pimbo.prefs" over appSettings
void savePreferences();    // writes appSettings into "pimbo.prefs", keeping its other lines
void freeSettingsTexts();  // frees and clears the text fields
