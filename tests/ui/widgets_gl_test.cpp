// The widgets on screen, read back from a real window: the menu panel and its items, the
// sliders, the pointer and what it saves, the status banner and the credits band.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/font.h"
#include "shell/cursor.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "tests/ui/language_fixture.h"
#include "tests/ui/ui_window.h"
#include "ui/credits.h"
#include "ui/menu.h"
#include "ui/slider.h"
#include "ui/status_banner.h"

namespace {

// One back-buffer pixel, split into channels of 0 to 255.
struct Rgb {
    int r, g, b;
};
// Red comes from bits 16 up, green from bits 8 to 15 and blue from the low byte of the packed
// value.
Rgb pixel(int32_t x, int32_t y) {
    const uint32_t p = backBufferPixel(x, y);
    return {int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
// Reads three bytes: red, green, blue. A pixel is ink once any channel passes 40, so black and
// near-black pixels do not count.
bool isInk(const uint8_t* p) { return p[0] > 40 || p[1] > 40 || p[2] > 40; }

// Inclusive bounds of the ink found. The box starts inverted, with left and top at 1 << 20 and
// right and bottom at -1, so the first ink pixel sets all four; right stays below zero only when
// no pixel was ink.
struct InkBox {
    int32_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < 0; }
};
// Reads a w by h block at (x, y), three bytes a pixel, row after row. Each ink pixel widens the
// box, offset by x and y so the box is in the same coordinates as the arguments.
InkBox inkIn(int32_t x, int32_t y, int32_t w, int32_t h) {
    const std::vector<uint8_t> px = readBackBuffer(x, y, w, h);
    InkBox box;
    for (int32_t row = 0; row < h; row++) {
        for (int32_t col = 0; col < w; col++) {
            if (!isInk(&px[(size_t(row) * w + col) * 3])) continue;
            box.left = std::min(box.left, x + col);
            box.right = std::max(box.right, x + col);
            box.top = std::min(box.top, y + row);
            box.bottom = std::max(box.bottom, y + row);
        }
    }
    return box;
}

// Clears colour and depth to an opaque grey, then resets the clear colour to black so later clears
// still give black.
void clearTo(float grey) {
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
}

// Lets MenuPtr call menuDestroy when a test ends, also when an ASSERT returns early.
struct MenuDestroyer {
    void operator()(Menu* m) const { menuDestroy(m); }
};
using MenuPtr = std::unique_ptr<Menu, MenuDestroyer>;

// ---- the panel ----

TEST_F(UiWindowTest, ThePanelIsRoundedLightAtTheTopAndDarkAtTheBottom) {
    // The panel colour carries only green, so every red and blue checked must stay zero.
    MenuPtr m(menuCreate({menuAreaWidth(640), menuAreaHeight(480), menuPanelColour(0x00FF00FF)}));
    ASSERT_TRUE(m);
    ASSERT_TRUE(menuAddItem(m.get(), {itemWidth(200), itemHeight(100)}));
    // With one 200-pixel item the panel gains 24 pixels on each side.
    ASSERT_EQ(m->width, 200 + 48);  // the widget plus the insets on both sides
    // Places the panel by hand around (320, 240): columns 196 to 443 and rows 166 to 313 are
    // inside.
    m->left = 196;
    m->width = 248;
    m->top = 166;
    m->height = 148;
    menuDraw(m.get());
    // Samples the centre column two rows inside the top edge and two rows inside the bottom edge.
    const Rgb top = pixel(320, 168);
    const Rgb bottom = pixel(320, 311);
    EXPECT_GT(top.g, 0xE0);
    EXPECT_LT(bottom.g, 0xA0);
    EXPECT_GT(bottom.g, 0x60);
    EXPECT_EQ(top.r + top.b + bottom.r + bottom.b, 0);
    // (197, 167) is one pixel in from the top-left corner and is cut away by the rounding, while
    // (212, 182) lies 16 pixels in on both axes.
    EXPECT_EQ(pixel(197, 167).g, 0) << "the corner is rounded off";
    EXPECT_GT(pixel(212, 182).g, 0);
    // Column 194 and row 315 both fall outside the ranges set above.
    EXPECT_EQ(pixel(194, 240).g, 0) << "left of the panel";
    EXPECT_EQ(pixel(320, 315).g, 0) << "below the panel";
}

TEST_F(UiWindowTest, TheShadowFallsTwelvePixelsDownAndRightAtHalfTheAlpha) {
    // On white, a black shadow at half alpha shows as grey near 0x80 on every channel.
    clearTo(1.0f);
    MenuPtr m(menuCreate({menuAreaWidth(640), menuAreaHeight(480), menuPanelColour(0x00FF00FF),
                          menuPanelShadow(true)}));
    ASSERT_TRUE(menuAddItem(m.get(), {itemWidth(200), itemHeight(100)}));
    menuDraw(m.get());
    const int32_t right = m->left + m->width;
    // A point 6 pixels past the right edge and 70 below the top lies inside the shadow, which is
    // shifted 12 pixels on both axes.
    const Rgb shadow = pixel(right + 6, m->top + 70);
    EXPECT_NEAR(shadow.r, 0x80, 2);
    EXPECT_EQ(shadow.r, shadow.g);
    EXPECT_EQ(pixel(right + 6, m->top + 6).r, 0xFF) << "the shadow starts 12 pixels lower";
    EXPECT_EQ(pixel(right + 14, m->top + 70).r, 0xFF) << "and ends 12 pixels to the right";
}

TEST_F(UiWindowTest, WithoutAPanelTheCallersProjectionStays) {
    // The caller's projection maps 320 by 240 units onto the 640 by 480 window, so each unit
    // covers two pixels.
    set2DProjection(320, 240);
    float before[16];
    float after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    // With this panel colour no panel is drawn, and menuDraw must leave the projection as it found
    // it.
    MenuPtr m(menuCreate({menuFont(uiTestFontName), menuAreaWidth(640), menuAreaHeight(480),
                          menuPanelColour(0x00FF0000)}));
    ASSERT_TRUE(menuAddItem(m.get(), {itemText("Options")}));
    menuDraw(m.get());
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(after[i], before[i]);
    // The item is still drawn, in the caller's half-size space: twice as far from the corner.
    const MenuItem* item = menuItemAt(m.get(), 0);
    EXPECT_FALSE(inkIn(2 * item->x, 2 * item->y, 2 * item->width, 2 * item->height).empty());
    EXPECT_EQ(pixel(320, 240).g, 0);
}

// ---- items ----

TEST_F(UiWindowTest, TheSelectedItemTakesItsHighlightColour) {
    // Two items with the same text and colour on panel colour 0, so only the selection can tell
    // them apart.
    MenuPtr m(menuCreate(
        {menuFont(uiTestFontName), menuAreaWidth(640), menuAreaHeight(480), menuPanelColour(0)}));
    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(menuAddItem(m.get(), {itemText("MMMM"), itemColour(0xFF0000FF)}));
    // A new menu selects its first item.
    ASSERT_EQ(m->selected, 0);
    set2DProjection(640, 480);
    menuDraw(m.get());
    // Looks for a pixel with green and blue above 200 in the item's box. The items' colour has
    // neither, so such a pixel can only come from the highlight.
    auto hasWhite = [](const MenuItem* item) {
        std::vector<uint8_t> px = readBackBuffer(item->x, item->y, item->width, item->height);
        for (size_t i = 0; i < px.size(); i += 3)
            if (px[i + 1] > 200 && px[i + 2] > 200) return true;
        return false;
    };
    EXPECT_TRUE(hasWhite(menuItemAt(m.get(), 0)));
    EXPECT_FALSE(hasWhite(menuItemAt(m.get(), 1)));
    EXPECT_FALSE(inkIn(menuItemAt(m.get(), 1)->x, menuItemAt(m.get(), 1)->y, 100, 20).empty());
}

TEST_F(UiWindowTest, ItemTextsAreDrawnAsTheyStandPercentSignsAndAll) {
    // Printf conversions and an escaped sign; read as a format, they would change both the drawn
    // text and its width.
    const char* text = "100%d %s%%";
    MenuPtr m(menuCreate({menuFont(uiTestFontName), menuAreaWidth(640), menuAreaHeight(480),
                          menuPanelColour(0), menuKeyboard(false)}));
    ASSERT_TRUE(menuAddItem(m.get(), {itemText(text), itemColour(0xFFFFFFFF)}));
    const MenuItem* item = menuItemAt(m.get(), 0);
    set2DProjection(640, 480);
    menuDraw(m.get());
    std::vector<uint8_t> drawn = readBackBuffer(0, 0, 640, 480);
    // Redraws the text on black with the menu's font through "%s", which prints it verbatim, and
    // compares the result with the menu's frame pixel for pixel.
    clearTo(0.0f);
    setTextStyle(
        {textFont(m->font), textHAlign(alignLeft), textVAlign(alignTop), textColour(0xFFFFFFFF)});
    drawText(int16_t(item->x), int16_t(item->y), "%s", text);
    EXPECT_EQ(readBackBuffer(0, 0, 640, 480), drawn);
    EXPECT_EQ(item->width, measureText(text));
}

TEST_F(UiWindowTest, AnImageItemTakesItsPicturesSizeAndWidensThePanel) {
    // A 300 by 20 picture in opaque red.
    TestPicture red = makePicture(300, 20, [](int32_t, int32_t) { return 0xFF0000FFu; });
    const std::string path = writeTestPng(red, "wide.png");
    MenuPtr m(menuCreate(
        {menuFont(uiTestFontName), menuAreaWidth(640), menuAreaHeight(480), menuPanelColour(0)}));
    ASSERT_TRUE(menuAddItem(m.get(), {itemText("Play")}));
    // The green colour given here must give way to white, so the picture is drawn untinted.
    ASSERT_TRUE(menuAddItem(m.get(), {itemColour(0x00FF00FF), itemImageRGB(path.c_str())}));
    const MenuItem* image = menuItemAt(m.get(), 1);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 20);
    EXPECT_EQ(image->colour, 0xFFFFFFFFu) << "the image replaces an earlier colour with white";
    // The picture is the widest item, so the panel is 300 + 2 * 24 = 348.
    EXPECT_EQ(m->width, 300 + 2 * (8 + 16));
    set2DProjection(640, 480);
    menuDraw(m.get());
    // The centre of the picture, 150 in and 10 down, must be pure red.
    const Rgb middle = pixel(image->x + 150, image->y + 10);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.g + middle.b, 0);
}

// A short text above a wide picture and a wider slider, as in the in-game menu: the panel is
// the slider's width plus the insets on both sides, and no item reaches past the panel's edges,
// wherever the panel and its items are placed.
TEST_F(UiWindowTest, ThePanelHoldsItsWidestItemWhateverItsKind) {
    TestPicture logo = makePicture(200, 30, [](int32_t, int32_t) { return 0x0000FFFFu; });
    const std::string path = writeTestPng(logo, "logo.png");
    constexpr int32_t inset = 8 + 16;
    constexpr int32_t sliderWide = 260;
    // Each alignment is set for both the panel and its items, and the trace names the one that
    // fails.
    for (MenuAlign align : {menuAlignRight, menuAlignLeft, menuAlignCentre}) {
        SCOPED_TRACE(align);
        MenuPtr m(menuCreate({menuFont(uiTestFontName), menuAreaWidth(640), menuAreaHeight(480),
                              menuHAlign(align), menuItemAlign(align)}));
        ASSERT_TRUE(menuAddItem(m.get(), {itemText("Go")}));
        ASSERT_TRUE(menuAddItem(m.get(), {itemImageRGBA(path.c_str())}));
        ASSERT_TRUE(menuAddItem(m.get(), {itemWidth(sliderWide), itemHeight(35)}));
        // The text is narrower than the 200-pixel picture, so the 260-pixel slider is the widest
        // item and sets the panel's width: 260 + 48 = 308.
        ASSERT_LT(menuItemAt(m.get(), 0)->width, 200);
        EXPECT_EQ(m->width, sliderWide + 2 * inset);
        EXPECT_GE(m->left, 0);
        EXPECT_LE(m->left + m->width, 640);
        for (int32_t i = 0; i < menuItemCount(m.get()); i++) {
            const MenuItem* item = menuItemAt(m.get(), i);
            SCOPED_TRACE(i);
            // Each item keeps at least the inset from both panel edges.
            EXPECT_GE(item->x, m->left + inset);
            EXPECT_LE(item->x + item->width, m->left + m->width - inset);
        }
    }
}

// ---- sliders ----

class SliderWindowTest : public UiWindowTest {
protected:
    void SetUp() override {
        // The slider graphics load before the menu is built. The item draws through sliderDraw
        // with musicSlider as its data.
        UiWindowTest::SetUp();
        ASSERT_TRUE(sliderLoadGraphics());
        menu.reset(menuCreate(
            {menuAreaWidth(640), menuAreaHeight(480), menuPanelColour(0), menuKeyboard(false)}));
        ASSERT_TRUE(menuAddItem(menu.get(), {itemDrawCallback(sliderDraw),
                                             itemUserData(musicSlider), itemWidth(sliderWidth),
                                             itemHeight(sliderHeight), itemColour(0xFFFFFFFF)}));
        item = menuItemAt(menu.get(), 0);
        // Mute is cleared so that each test starts unmuted.
        appSettings.musicmute = 0;
    }
    void TearDown() override {
        // The menu is destroyed before the slider graphics are freed. Volume and mute are set back
        // to 0.6 and unmuted for later tests.
        menu.reset();
        sliderFreeGraphics();
        appSettings.musicvolume = 0.6f;
        appSettings.musicmute = 0;
    }
    void draw() {
        // Clears to black on every draw, so a knob left from an earlier draw cannot pass for the
        // new one.
        clearTo(0.0f);
        set2DProjection(640, 480);
        menuDraw(menu.get());
    }
    MenuPtr menu;
    const MenuItem* item = nullptr;
};

TEST_F(SliderWindowTest, TheKnobTravelsNinetySixPixels) {
    const int32_t knobRow = item->y + 15;
    appSettings.musicvolume = 0.0f;
    draw();
    // At volume 0 the knob sits near item x + 32, and at 1 near x + 128: 96 pixels further on.
    EXPECT_GT(pixel(item->x + 32, knobRow).r, 100);
    EXPECT_EQ(pixel(item->x + 128, knobRow).r, 0) << "nothing drawn right of the bar";
    appSettings.musicvolume = 1.0f;
    draw();
    // At full volume the knob spans 122 to 133: one pixel past its hit area.
    EXPECT_GT(pixel(item->x + 128, knobRow).r, 100);
    EXPECT_GT(pixel(item->x + 132, knobRow).r, 60);
}

TEST_F(SliderWindowTest, AMutedSliderShowsTheCrossOverItsBox) {
    // The centre of the mute box. Red above 150 with green below 120 marks the cross.
    const int32_t crossX = item->x + 14;
    const int32_t crossY = item->y + 16;
    draw();
    const Rgb open = pixel(crossX, crossY);
    EXPECT_FALSE(open.r > 150 && open.g < 120);
    appSettings.musicmute = 1;
    draw();
    const Rgb crossed = pixel(crossX, crossY);
    EXPECT_GT(crossed.r, 150);
    EXPECT_LT(crossed.g, 120);
}

// ---- the pointer ----

TEST_F(UiWindowTest, ThePointerTipIsAtTheMouseAndErasingPutsTheBackgroundBack) {
    // The red and green bytes follow x and y modulo 256, so the background changes across the
    // screen and a misplaced restore would show.
    TestPicture picture = makePicture(640, 480, [](int32_t x, int32_t y) {
        return uint32_t(x & 255) << 24 | uint32_t(y & 255) << 16 | 0x4000FF;
    });
    TextureHandle background = loadTiledImage(writeTestPng(picture, "bg.png").c_str(), GL_RGB);
    ASSERT_NE(background, 0u);
    ASSERT_TRUE(cursorLoad());
    // Input first: an exposure of the window met on the way resets and clears it.
    SDL_WarpMouse(200, 150);
    // Polls up to five times, 20 ms apart, until input has seen the warp.
    for (int i = 0; i < 5 && mouseX() != 200; i++) {
        SDL_Delay(20);
        inputUpdate();
    }
    ASSERT_EQ(mouseX(), 200u);
    ASSERT_EQ(mouseY(), 150u);
    cursorUpdate();
    beginPicture2D(640, 480);
    drawTiledImage(background);
    // Snapshot of the background before the pointer is drawn; erasing must return the frame to
    // exactly this.
    const std::vector<uint8_t> before = readBackBuffer(0, 0, 640, 480);
    cursorDraw();
    const Rgb inside = pixel(202, 158);
    EXPECT_EQ(inside.r + inside.g + inside.b, 3 * 255) << "white inside the arrow";
    const Rgb rim = pixel(200, 150);
    EXPECT_LT(rim.r + rim.g + rim.b, 3 * 60) << "the tip's black rim is the hot spot";
    // The pointer has to change the frame, or the erase check would prove nothing.
    EXPECT_NE(readBackBuffer(0, 0, 640, 480), before);
    cursorErase();
    EXPECT_EQ(readBackBuffer(0, 0, 640, 480), before);
    cursorFree();
    releaseTiledImage(background);
}

// ---- the status banner ----

TEST_F(UiWindowTest, TheBannerRestsAtTheTopLeftAndWavesItsLetters) {
    ASSERT_TRUE(statusBannerCreate());
    statusBannerSetText("IIIIIIIIIIII");
    // Seven updates of 0.2 s give 1.4 s, long enough for the banner to settle.
    for (int i = 0; i < 7; i++) statusBannerUpdate();  // 0.2 s each: in place
    statusBannerDraw();
    const InkBox still = inkIn(0, 0, 640, 120);
    ASSERT_FALSE(still.empty());
    // The text must start 16 to 20 pixels from the left (640 / 40) and at least 16 pixels down
    // (480 / 30).
    EXPECT_GE(still.left, 640 / 40);
    EXPECT_LE(still.left, 640 / 40 + 4);
    EXPECT_GE(still.top, 480 / 30);

    clearTo(0.0f);
    // The same text is drawn again on black, this time with the wave on.
    statusBannerSetWave(true);
    statusBannerDraw();
    const InkBox waving = inkIn(0, 0, 640, 120);
    int32_t lineHeight = 0;
    // The test font is loaded only to read its line height, then released.
    setTextStyle({textFont(loadFont(uiTestFontName))});
    lineHeight = getLineHeight();
    releaseFont(getTextStyle().font);
    // Letters bob by up to half a line on either side of the still line.
    EXPECT_GT((waving.bottom - waving.top) - (still.bottom - still.top), lineHeight / 4);
    statusBannerDestroy();
}

// ---- the credits ----

// Draws lineCount copies of line through "%s" where the scroller's own arithmetic puts them
// after frames updates, in its style, on a cleared screen, without the band's scissor.
// Returns the row height.
int32_t drawCreditsUnclipped(const char* line, int32_t lineCount, int frames) {
    // Loads the test font and sets the scroller's style: white, centred and top-aligned.
    BitmapFont* font = loadFont(uiTestFontName);
    int32_t row = 0;
    setTextStyle(
        {textFont(font), textColour(0xFFFFFFFF), textVAlign(alignTop), textHAlign(alignCentre)});
    // The font's metric6 is taken as the row height.
    getFontMetrics({{FontMetricCode::metric6, &row}});
    CreditsScroll s = creditsScrollStart(lineCount, row, 480);
    // Advances by frameTime once per frame; the suite setup keeps it at 0.2 s.
    for (int i = 0; i < frames; i++) creditsScrollAdvance(&s, frameTime());
    clearTo(0.0f);
    // Lines are laid out from three rows below the scroller's offset, one row apart, until the
    // next line would start below the band's bottom.
    int32_t y = int32_t(s.offset + float(3 * row));
    // x = 480 is three quarters of the 640-pixel width.
    for (int32_t i = s.first; i < lineCount && y <= s.bandBottom; i++, y += row)
        drawText(480, int16_t(y), "%s", line);
    releaseFont(font);
    return row;
}

// A line is drawn as it stands: as a format, "%%" would print one sign and "%n" write to
// memory, and the drawn line would not have the width the font gives its characters.
TEST_F(UiWindowTest, CreditsDrawPercentSignsAsTheyStand) {
    BitmapFont* font = loadFont(uiTestFontName);
    setTextStyle({textFont(font)});
    int32_t row = 0;
    getFontMetrics({{FontMetricCode::metric6, &row}});
    // Each line is measured in the test font before the scroller draws it.
    for (const char* line : {"%%%%%%%%%%%%", "50%% off, %%s and %%d", "%n%n%n%n"}) {
        SCOPED_TRACE(line);
        setTextStyle({textFont(font)});
        const int32_t width = measureText(line);
        // A language file that holds only credits1, set to the line.
        LanguageFixture language(std::string("[english]\ncredits1 = \"") + line + "\"\n");
        ASSERT_TRUE(language.loaded());
        ASSERT_TRUE(creditsCreate());
        for (int i = 0; i < 10; i++) creditsUpdate();  // 2 s: two rows up from the band's bottom
        clearTo(0.0f);
        creditsDraw();
        // The scroller is destroyed after each draw, so each line starts from a fresh scroller.
        creditsDestroy();
        const InkBox ink = inkIn(0, 0, 640, 480);
        ASSERT_FALSE(ink.empty());
        // Centred on three quarters of the width; the glyphs' edges and the shadow make the ink
        // a few pixels narrower or wider than the advances.
        EXPECT_NEAR(ink.right - ink.left + 1, width, 3);
        EXPECT_NEAR((ink.left + ink.right) / 2, 480, 2);
        // For 20-pixel rows, the ink's top must be at least 380 and its bottom below 402.
        EXPECT_GE(ink.top, 480 - 5 * row);
        EXPECT_LT(ink.bottom, 480 - 4 * row + 2);
    }
    releaseFont(font);
}

TEST_F(UiWindowTest, CreditsAreClippedExactlyAtTheBandsEdges) {
    const char* line = "MMMMMMMM";
    std::string text = "[english]\n";
    // Forty identical lines, so the column is taller than the band and lines can overlap both of
    // its edges.
    for (int n = 1; n <= 40; n++) text += "credits" + std::to_string(n) + " = " + line + "\n";
    LanguageFixture language(text);
    ASSERT_TRUE(creditsCreate());
    constexpr int frames = 93;  // with 20-pixel rows, lines straddle both edges of the band
    for (int i = 0; i < frames; i++) creditsUpdate();
    creditsDraw();
    const std::vector<uint8_t> clipped = readBackBuffer(0, 0, 640, 480);

    creditsDestroy();
    // The same frame without the scissor, drawn after the same number of updates with the same
    // font and line count.
    const int32_t row = drawCreditsUnclipped(line, 40, frames);
    const std::vector<uint8_t> whole = readBackBuffer(0, 0, 640, 480);

    // The scissor box spans OpenGL rows 3 * row - 1 up to 480 - 3 * row - 1 from the bottom.
    const int32_t firstRow = 3 * row + 1;
    const int32_t lastRow = 480 - 3 * row;
    // Copies one 640-pixel row of the buffer, three bytes a pixel.
    auto rowOf = [](const std::vector<uint8_t>& px, int32_t y) {
        return std::vector<uint8_t>(px.begin() + y * 640 * 3, px.begin() + (y + 1) * 640 * 3);
    };
    const std::vector<uint8_t> blank(640 * 3, 0);
    // Ink just outside both edges of the unclipped frame shows that lines cross them. Without it,
    // the comparison below could pass with no clipping at all.
    ASSERT_NE(rowOf(whole, firstRow - 1), blank) << "no line crosses the top edge";
    ASSERT_NE(rowOf(whole, lastRow + 1), blank) << "no line crosses the bottom edge";
    for (int32_t y = 0; y < 480; y++) {
        SCOPED_TRACE(y);
        const bool inBand = y >= firstRow && y <= lastRow;
        // Inside the band the clipped frame must equal the unclipped one; outside it every row
        // must be black.
        EXPECT_EQ(rowOf(clipped, y), inBand ? rowOf(whole, y) : blank);
    }
}

}  // namespace
