// Reading "settings.cfg" and reading and writing "pimbo.prefs". Every key lives in the
// unnamed section; texts are copied out of the files, which are released at once.
#include "shell/settings.h"

#include "foundation/key_value.h"
#include "foundation/memory.h"
#include "platform/data_home.h"

#include <algorithm>
#include <cmath>
#include <string>

AppSettings appSettings;

namespace {

constexpr const char* prefsFile = "pimbo.prefs";

// Replaces an owned text field by a copy of found (or by null).
void replaceText(char** field, const char* found) {
    // The old copy is released first. A null found leaves the field null, which is how an absent
    // key clears it.
    memoryRelease(*field);
    *field = found ? memoryCopyText(found) : nullptr;
}

// A volume from the player's file, which anyone may edit: a number clamped to 0..1, while
// "nan", "inf" or a number too large for a double keep the volume as it was.
void takeVolume(double read, float* volume) {
    // For example, 1.5 gives 1.0 and -0.2 gives 0.0.
    if (std::isfinite(read)) *volume = float(std::clamp(read, 0.0, 1.0));
}

// Sets every preference in the file and writes it; false when it could not be written.
bool writePreferences(KeyValueFile* file) {
    AppSettings& s = appSettings;
    // Every save writes the marker, so loadPreferences reads the window size back from any file
    // saved here.
    const char* done = "done";
    kvSet(file, "",
          {bindInt32("windowWidth", &s.windowWidth),
           bindInt32("windowHeight", &s.windowHeight),
           bindInt32("windowLeft", &s.windowLeft),
           bindInt32("windowTop", &s.windowTop),
           bindInt32("screenDepth", &s.screenDepth),
           bindInt32("buffers", &s.buffers),
           bindBool("fullScreen", &s.fullScreen),
           bindString("serveraddress", &s.serveraddress),
           bindString("localport", &s.localport),
           bindString("distantport", &s.distantport),
           bindBool("musicmute", &s.musicmute),
           bindBool("noisemute", &s.noisemute),
           bindFloat("musicvolume", &s.musicvolume),
           bindFloat("noisevolume", &s.noisevolume),
           bindInt32("autohelp", &s.autohelp),
           bindString("forcelang", &s.forcelang),
           bindInt32("skin", &s.skin),
           bindBool("showthreats", &s.showthreats),
           bindBool("spheremarks", &s.spheremarks),
           bindBool("layermap", &s.layermap),
           bindBool("quickanimations", &s.quickanimations),
           bindString("force800x600", &done)});
    return kvSave(file);
}

// The font keys by the smallest window width each serves; the two largest suit the 4:3
// windows of 960 and 1080 lines, and so the wide windows of those heights.
struct FontClass {
    int32_t fromWidth;
    const char* key;
};
// fontClassFor needs these entries in ascending fromWidth order, because it keeps the last class
// the width reaches.
constexpr FontClass fontClasses[] = {{0, "font400"},     {640, "font640"},   {800, "font800"},
                                     {1024, "font1024"}, {1280, "font1280"}, {1440, "font1440"}};
constexpr int32_t fontClassCount = int32_t(sizeof fontClasses / sizeof fontClasses[0]);

// Scans every class without stopping and keeps the last whose fromWidth the width reaches. Class 0
// is the starting value, so any width below 640, even a negative one, gets "font400". For 1000,
// the thresholds 640 and 800 are reached but 1024 is not, which gives class 2, "font800".
int32_t fontClassFor(int32_t windowWidth) {
    int32_t found = 0;
    for (int32_t i = 1; i < fontClassCount; i++)
        if (windowWidth >= fontClasses[i].fromWidth) found = i;
    return found;
}

}  // namespace

float animationPace() { return appSettings.quickanimations ? 2.0f : 1.0f; }

// Any autohelp value from kAutohelpOff up counts as off. Switching the tips on resets the value to
// 0 rather than restoring the stage reached before.
bool tipsOn() { return appSettings.autohelp < kAutohelpOff; }
void setTipsOn(bool on) { appSettings.autohelp = on ? 0 : kAutohelpOff; }

const char* fontKeyForWidth(int32_t windowWidth) {
    return fontClasses[fontClassFor(windowWidth)].key;
}

void loadPreferences() {
    // A missing or unreadable file returns at once and leaves appSettings as it was.
    KeyValueFile* file = kvLoad(dataHomeFileForReading(prefsFile).c_str());
    if (!file) return;
    AppSettings& s = appSettings;
    // These texts are bound to locals because they point into the file. replaceText copies them
    // before kvRelease ends them.
    const char* serveraddress = nullptr;
    const char* localport = nullptr;
    const char* distantport = nullptr;
    const char* forcelang = nullptr;
    const char* force800x600 = nullptr;
    // The volumes are read as doubles that start from the current values, so takeVolume can reject
    // non-finite numbers before they reach the float fields.
    double musicvolume = s.musicvolume;
    double noisevolume = s.noisevolume;
    kvGet(file, "",
          {bindInt32("windowLeft", &s.windowLeft),
           bindInt32("windowTop", &s.windowTop),
           bindInt32("screenDepth", &s.screenDepth),
           bindInt32("buffers", &s.buffers),
           bindBool("fullScreen", &s.fullScreen),
           bindString("serveraddress", &serveraddress),
           bindString("localport", &localport),
           bindString("distantport", &distantport),
           bindBool("musicmute", &s.musicmute),
           bindBool("noisemute", &s.noisemute),
           bindDouble("musicvolume", &musicvolume),
           bindDouble("noisevolume", &noisevolume),
           bindInt32("autohelp", &s.autohelp),
           bindString("forcelang", &forcelang),
           bindInt32("skin", &s.skin),
           bindBool("showthreats", &s.showthreats),
           bindBool("spheremarks", &s.spheremarks),
           bindBool("layermap", &s.layermap),
           bindBool("quickanimations", &s.quickanimations),
           bindString("force800x600", &force800x600)});
    takeVolume(musicvolume, &s.musicvolume);
    takeVolume(noisevolume, &s.noisevolume);
    // The network texts are replaced only when present, so what was set before stays. forcelang is
    // always replaced, so a file without it clears the forced language.
    if (serveraddress) replaceText(&s.serveraddress, serveraddress);
    if (localport) replaceText(&s.localport, localport);
    if (distantport) replaceText(&s.distantport, distantport);
    replaceText(&s.forcelang, forcelang);
    // The window size in the preferences counts only once the player's file carries the
    // marker: older files held sizes the game no longer wants to start with.
    if (force800x600)
        kvGet(
            file, "",
            {bindInt32("windowWidth", &s.windowWidth), bindInt32("windowHeight", &s.windowHeight)});
    kvRelease(file);
}

// The existing file at the writing path is loaded first, so writePreferences sets its keys among
// the lines already there. A file that cannot be opened or saved gives one report naming the path.
void savePreferences() {
    const std::string path = dataHomeFileForWriting(prefsFile);
    KeyValueFile* file = kvLoad(path.c_str());
    if (!file || !writePreferences(file))
        reportNotWritten("Could not save the preferences to", path, nullptr);
    kvRelease(file);
}

bool loadSettingsFile() {
    KeyValueFile* file = kvLoad("settings.cfg");
    if (!file) return false;
    AppSettings& s = appSettings;
    const char* visitURL = nullptr;
    const char* serveraddress = nullptr;
    const char* localport = nullptr;
    const char* distantport = nullptr;
    // "visitURL" is read on its own so that its presence decides the result apart from the other
    // keys.
    bool haveURL = kvGet(file, "", {bindString("visitURL", &visitURL)});
    kvGet(file, "",
          {bindInt32("windowWidth", &s.windowWidth), bindInt32("windowHeight", &s.windowHeight),
           bindInt32("screenDepth", &s.screenDepth), bindInt32("buffers", &s.buffers),
           bindBool("fullScreen", &s.fullScreen), bindString("serveraddress", &serveraddress),
           bindString("localport", &localport), bindString("distantport", &distantport),
           bindUInt32("menuColourNormal", &s.menuColourNormal),
           bindUInt32("menuColourDisabled", &s.menuColourDisabled),
           bindUInt32("menuColourCancel", &s.menuColourCancel),
           bindUInt32("introMenuBGColour", &s.introMenuBGColour),
           bindUInt32("gameMenuBGColour", &s.gameMenuBGColour),
           bindUInt32("requestBGColourMenu", &s.requestBGColourMenu),
           bindUInt32("requestBGColourGame", &s.requestBGColourGame),
           bindUInt32("mixBufferSize", &s.mixBufferSize), bindUInt32("delayms", &s.delayms),
           bindUInt32("masterbudgetms", &s.masterbudgetms)});
    // Unlike loadPreferences, this replaces every text even when its key is absent, so a missing
    // key leaves the field null. The preferences' network texts override these only when they are
    // loaded afterwards.
    replaceText(&s.visitURL, visitURL);
    replaceText(&s.serveraddress, serveraddress);
    replaceText(&s.localport, localport);
    replaceText(&s.distantport, distantport);
    kvRelease(file);
    return haveURL && s.visitURL;
}

const char* smallerFontKeyForWidth(int32_t windowWidth) {
    const int32_t fontClass = fontClassFor(windowWidth);
    // This steps one class down and stops at class 0. A width of 1000 (class 2) gives "font640",
    // and any width under 640 gives "font400" for both fonts.
    return fontClasses[fontClass > 0 ? fontClass - 1 : 0].key;
}

int32_t fontWidthForWindow(int32_t windowWidth, int32_t windowHeight) {
    // A 1920x1080 window gives min(1920, 1440) = 1440, which is "font1440". An 800x600 window
    // keeps 800, and a tall 640x960 window keeps 640.
    return std::min(windowWidth, windowHeight * 4 / 3);
}

bool loadFontSetting(int32_t windowWidth, int32_t windowHeight) {
    KeyValueFile* file = kvLoad("settings.cfg");
    const char* fontFile = nullptr;
    const char* smallFontFile = nullptr;
    const int32_t width = fontWidthForWindow(windowWidth, windowHeight);
    bool found = kvGet(file, "", {bindString(fontKeyForWidth(width), &fontFile)});
    // Without its key the smaller font is the font itself.
    if (!kvGet(file, "", {bindString(smallerFontKeyForWidth(width), &smallFontFile)}))
        smallFontFile = fontFile;
    // Both texts point into the file, so they are copied before kvRelease. When the smaller key
    // was missing, both fields get separate copies of the same name.
    replaceText(&appSettings.fontFile, fontFile);
    replaceText(&appSettings.smallFontFile, smallFontFile);
    kvRelease(file);
    return found && appSettings.fontFile;
}

void freeSettingsTexts() {
    for (char** field : {&appSettings.visitURL, &appSettings.fontFile, &appSettings.smallFontFile,
                         &appSettings.serveraddress, &appSettings.localport,
                         &appSettings.distantport, &appSettings.forcelang}) {
        // Clearing each field after its release lets this run twice, and lets the loaders copy
        // into the fields again without releasing a pointer already freed.
        memoryRelease(*field);
        *field = nullptr;
    }
}
