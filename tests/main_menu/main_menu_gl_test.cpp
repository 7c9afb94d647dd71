// The main menu in a real window with the built data: its pages and items, what each item
// does when activated (and that nothing else triggers it), the skin page's refresh, visits
// one after another, entries that fail half-way, and where the title logo and the version
// label land beside the menu at three window sizes.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/text_table.h"
#include "platform/data_home.h"
#include "render/font.h"
#include "render/texture.h"
#include "render/texture_table.h"
#include "rules/game_records.h"
#include "rules/master_search.h"
#include "rules/opponent.h"
#include "rules/puzzles.h"
#include "screens/main_menu.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "tests/main_menu/menu_window.h"
#include "tests/main_menu/stand_ins.h"
#include "tests/puzzles/sample_puzzles.h"
#include "tests/support/scratch_dir.h"
#include "ui/menu.h"
#include "ui/slider.h"

namespace {

// The language table in language, with the skins' names, which belong to it: both read again.
void readTextsIn(const char* language) {
    // The skins are freed before the table and loaded after it, so their names are read from the
    // newly loaded language. An ASSERT failing here only returns from this helper, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    skinsFree();
    textTableFree();
    ASSERT_TRUE(textTableLoad(language));
    ASSERT_TRUE(skinsLoad());
}

// What the player's Return does on the item: selects it, then sends the event.
void send(MainMenuPage page, int32_t index, MenuEvent event) {
    // Every page's menu exists during a visit, so a handler can be reached on a page other than
    // the current one. The handlers then switch the current page themselves, as the "back" cases
    // in ItemsActOnActivationAndOnNothingElse show.
    Menu* menu = mainMenuPageMenu(page);
    MenuItem* item = menuItemAt(menu, index);
    // A missing item fails the test and returns from send before anything is selected or called.
    ASSERT_NE(item, nullptr);
    // The item is selected before its handler runs, so the handler sees the same selection a
    // Return press would leave. An item without a handler, such as a heading, does nothing.
    menu->selected = index;
    if (item->handler) item->handler(menu, index, item->userData, event);
}

// Each test starts in a 640x480 window with skin 0 and no records file, on a fresh visit to the
// main menu. TearDown ends whatever visit is open then. Tests that leave the menu, such as
// AVisitWithAWinterOrPlainSkinShowsItsOwnDecoration, enter it again before they finish, so this
// leave always pairs with an enter.
class MainMenuTest : public MenuWindowTest<640, 480> {
protected:
    void SetUp() override {
        MenuWindowTest::SetUp();
        // The counts are cleared before the entry, so flowersCreated and flowersArranged start at
        // 1 in the skin test: that is the entry's own decoration and nothing carried from an
        // earlier test.
        standIns = StandInCalls{};
        // The skin is chosen before entering because the entry builds that skin's decoration. Skin
        // 0 gives decoration 0, the flowers.
        setCurrentSkin(0);
        // The level page starts without scores: no games recorded in the test's data folder.
        std::remove(recordsPath().c_str());
        // If the entry fails, the ASSERT in SetUp stops the test body from running on half-built
        // pages.
        ASSERT_TRUE(mainMenuEnter());
    }
    // The path is looked up on every call rather than kept. The level-score test calls it after
    // changing the working directory, and SetUp calls it before.
    static std::string recordsPath() { return dataHomeFileForWriting(kRecordsFile); }
    // The visit is left before the skin is reset. The skin tests change the skin, and the next
    // test must not inherit it.
    void TearDown() override {
        mainMenuLeave();
        setCurrentSkin(0);
    }
};

// One table describes every page. Each row gives an item's text key (or a slider), whether it is
// enabled, its userData and its colour, all compared item by item.
TEST_F(MainMenuTest, EveryPageHoldsItsItemsInOrderWithTheirColoursAndActions) {
    const ColourRGBA normal = appSettings.menuColourNormal;
    const ColourRGBA cancel = appSettings.menuColourCancel;
    // Headings are disabled text items, and this is the colour they carry when nothing sets one.
    const ColourRGBA heading = 0xFFFFFFA8;  // a text item's default colour
    struct Row {
        const char* key;  // null: a slider
        bool enabled;
        int32_t userData;
        ColourRGBA colour;
    };
    struct Page {
        MainMenuPage page;
        std::vector<Row> rows;
    };
    // The main page's userData values do not follow the item order: "options" sits at index 2 with
    // 7, and "quit" at index 7 with 4. The two-player page's enabled items carry negative values,
    // with -1 for "back". Each slider carries musicSlider or soundSlider.
    const Page pages[] = {
        {MainMenuPage::main,
         {{"oneplayer", true, 0, normal},
          {"twoplayers", true, 1, normal},
          {"options", true, 7, normal},
          {"website", true, 3, normal},
          {"credits", true, 6, normal},
          {"puzzles", true, 8, normal},
          {"records", true, 9, normal},
          {"quit", true, 4, cancel}}},
        {MainMenuPage::twoPlayers,
         {{"twoplayers", false, 0, heading},
          {"atthiscomputer", true, -2, normal},
          {"hostgame", true, -3, normal},
          {"joingame", true, -4, normal},
          {"backtomenu", true, -1, cancel}}},
        {MainMenuPage::credits, {{"backtomenu", true, 0, cancel}}},
        {MainMenuPage::level,
         {{"chooselevel", false, 0, heading},
          {"level0", true, 0, normal},
          {"level1", true, 0, normal},
          {"level2", true, 0, normal},
          {"level3", true, 0, normal},
          {"level4", true, 0, normal},
          {"level5", true, 0, normal},
          {"backtomenu", true, 0, cancel}}},
        {MainMenuPage::options,
         {{"options", false, 0, heading},
          {"fullscreenoff", true, 1, normal},
          {"changeskin", true, 2, normal},
          {"musicvolume", false, 0, heading},
          {nullptr, true, musicSlider, normal},
          {"soundvolume", false, 0, heading},
          {nullptr, true, soundSlider, normal},
          {"spheremarksoff", true, 3, normal},
          {"tipson", true, 4, normal},
          {"animationsnormal", true, 5, normal},
          {"backtomenu", true, 0, cancel}}},
        {MainMenuPage::skin,
         {{"changeskin", false, 0, heading},
          {"skinGarden", true, 1, normal},
          {"skinWinter", true, 2, normal},
          {"skinPlain", true, 3, normal},
          {"skinContrast", true, 4, normal},
          {"backtomenu", true, 0, cancel}}},
    };
    for (const Page& p : pages) {
        const Menu* menu = mainMenuPageMenu(p.page);
        ASSERT_NE(menu, nullptr);
        // The count is asserted, not just expected, because the inner loop indexes every row and
        // would otherwise read past the page's items.
        ASSERT_EQ(menuItemCount(menu), int32_t(p.rows.size())) << "page " << int(p.page);
        EXPECT_EQ(menu->hAlign, menuAlignRight);
        // Only the credits and two-player pages sit at the bottom of the window. Every other page
        // is centred.
        const bool bottom = p.page == MainMenuPage::credits || p.page == MainMenuPage::twoPlayers;
        EXPECT_EQ(menu->vAlign, bottom ? menuAlignBottom : menuAlignCentre);
        // The panel colour is compared with the settings value while skin 0 is chosen.
        // ChoosingASkinShowsItAtOnce shows that the panel changes with the skin.
        EXPECT_EQ(menu->panelColour, appSettings.introMenuBGColour);
        EXPECT_EQ(menu->wobble, 1);
        for (size_t i = 0; i < p.rows.size(); i++) {
            const Row& r = p.rows[i];
            const MenuItem* item = menuItemAt(menu, int32_t(i));
            const std::string where =
                "page " + std::to_string(int(p.page)) + " item " + std::to_string(i);
            // The chosen skin (the first) is marked between guillemets.
            const bool chosenSkin = p.page == MainMenuPage::skin && r.enabled && r.userData == 1;
            if (r.key) {
                ASSERT_NE(item->text, nullptr) << where;
                const std::string text = getText(r.key);
                // The marked text is the plain text with a space and a guillemet byte on each
                // side. For example, skinGarden's text becomes the byte 0xBB, a space, the text, a
                // space and 0xAB.
                EXPECT_EQ(item->text, chosenSkin ? "\xBB " + text + " \xAB" : text) << where;
            } else {
                // A slider has no text, so it is recognised by its draw and frame callbacks and
                // its fixed size.
                EXPECT_EQ(item->drawCallback, sliderDraw) << where;
                EXPECT_EQ(item->frameCallback, sliderFrame) << where;
                EXPECT_EQ(item->width, sliderWidth) << where;
                EXPECT_EQ(item->height, sliderHeight) << where;
            }
            EXPECT_EQ(bool(item->enabled), r.enabled) << where;
            // userData is compared only for enabled items, because a disabled heading's value is
            // never acted on. The 0 given in the heading rows is not checked.
            if (r.enabled) {
                EXPECT_EQ(item->userData, r.userData) << where;
            }
            EXPECT_EQ(item->colour, r.colour) << where;
        }
    }
    // A visit starts on the main page with "oneplayer" selected.
    EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::main);
    // Selection 0 is "oneplayer", the first item of the main page.
    EXPECT_EQ(mainMenuPageMenu(MainMenuPage::main)->selected, 0);
}

TEST_F(MainMenuTest, ItemsActOnActivationAndOnNothingElse) {
    struct Case {
        const char* what;
        MainMenuPage page;
        int32_t index;
        MainMenuPage pageAfter;
        ScreenId result;
    };
    // Each case names a page, an item index, the page expected after activation, and what the next
    // mainMenuUpdate returns. Only "quit" returns anything but the menu itself.
    const Case cases[] = {
        {"one player", MainMenuPage::main, 0, MainMenuPage::level, ScreenId::mainMenu},
        {"options", MainMenuPage::main, 2, MainMenuPage::options, ScreenId::mainMenu},
        {"two players", MainMenuPage::main, 1, MainMenuPage::twoPlayers, ScreenId::mainMenu},
        {"two players back", MainMenuPage::twoPlayers, 4, MainMenuPage::main, ScreenId::mainMenu},
        {"credits", MainMenuPage::main, 4, MainMenuPage::credits, ScreenId::mainMenu},
        {"quit", MainMenuPage::main, 7, MainMenuPage::main, ScreenId::quit},
        {"records", MainMenuPage::main, 6, MainMenuPage::records, ScreenId::mainMenu},
        {"records back", MainMenuPage::records, 11, MainMenuPage::main, ScreenId::mainMenu},
        {"a level's figures", MainMenuPage::records, 3, MainMenuPage::recordFigures,
         ScreenId::mainMenu},
        {"the games", MainMenuPage::records, 9, MainMenuPage::recordedGames, ScreenId::mainMenu},
        {"figures back", MainMenuPage::recordFigures, 9, MainMenuPage::records, ScreenId::mainMenu},
        {"credits back", MainMenuPage::credits, 0, MainMenuPage::main, ScreenId::mainMenu},
        {"level back", MainMenuPage::level, 7, MainMenuPage::main, ScreenId::mainMenu},
        {"options back", MainMenuPage::options, 10, MainMenuPage::main, ScreenId::mainMenu},
        {"skins", MainMenuPage::options, 2, MainMenuPage::skin, ScreenId::mainMenu},
        {"skin back", MainMenuPage::skin, 5, MainMenuPage::options, ScreenId::mainMenu},
    };
    for (const Case& c : cases) {
        // Leaving and entering again gives every case a fresh visit on the main page, whatever
        // page the case before it left open.
        mainMenuLeave();
        ASSERT_TRUE(mainMenuEnter());
        // Hover, leave and the arrows reach the handler too, and must do nothing.
        for (MenuEvent other : {MenuEvent::hover, MenuEvent::leave, MenuEvent::left,
                                MenuEvent::right, MenuEvent::none})
            send(c.page, c.index, other);
        // After the five other events, the page and the update result show that none of them
        // acted.
        EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::main) << c.what;
        EXPECT_EQ(mainMenuUpdate(), ScreenId::mainMenu) << c.what;
        // Activation changes the current page at once. The result only appears at the next
        // mainMenuUpdate: "quit" stays on the main page but makes the update return
        // ScreenId::quit.
        send(c.page, c.index, MenuEvent::activate);
        EXPECT_EQ(mainMenuCurrentPage(), c.pageAfter) << c.what;
        EXPECT_EQ(mainMenuUpdate(), c.result) << c.what;
    }
    // None of these items sets up a game. Games are set up only from the two-player page and the
    // level page.
    EXPECT_EQ(standIns.setups, 0);
}

// Each switch of the options page flips its preference and names its new state, in every
// language; a new visit shows the state kept in the preferences.
TEST_F(MainMenuTest, TheOptionsSwitchesFlipTheirPreferencesAndNameTheirState) {
    struct Switch {
        int32_t item;
        const char* onKey;
        const char* offKey;
        // isOn reads the preference directly, so the check does not depend on the item's text.
        bool (*isOn)();
    };
    // Items 7 to 9 of the options page are the three switches. At the entry they read off, on and
    // normal, so sphere marks start off, tips on and quick animations off.
    const Switch switches[] = {
        {7, "spheremarkson", "spheremarksoff", [] { return appSettings.spheremarks != 0; }},
        {8, "tipson", "tipsoff", tipsOn},
        {9, "animationsquick", "animationsnormal", [] { return appSettings.quickanimations != 0; }},
    };
    // English last: the tests after this one read its texts.
    for (const char* language : {"francais", "deutsch", "english"}) {
        // The pages are rebuilt by leaving and entering below, after the texts are read, so every
        // item is made in the new language.
        ASSERT_NO_FATAL_FAILURE(readTextsIn(language));
        for (const Switch& sw : switches) {
            const std::string where = std::string(language) + " " + sw.onKey;
            mainMenuLeave();
            ASSERT_TRUE(mainMenuEnter());
            const Menu* options = mainMenuPageMenu(MainMenuPage::options);
            // Three flips check both directions and leave the preference opposite to where it
            // began. The re-entry below therefore shows a state that differs from the one this
            // pass started in.
            for (int flip = 0; flip < 3; flip++) {
                const bool wasOn = sw.isOn();
                send(MainMenuPage::options, sw.item, MenuEvent::activate);
                EXPECT_NE(sw.isOn(), wasOn) << where;
                ASSERT_NE(menuItemAt(options, sw.item)->text, nullptr);
                EXPECT_STREQ(menuItemAt(options, sw.item)->text,
                             getText(sw.isOn() ? sw.onKey : sw.offKey))
                    << where;
                // The options handler runs while the main page is current, and a switch never
                // changes the page.
                EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::main);  // no page change
            }
            mainMenuLeave();
            ASSERT_TRUE(mainMenuEnter());
            // The rebuilt page takes each switch's text from the kept preference, not from the old
            // page's item.
            EXPECT_STREQ(menuItemAt(mainMenuPageMenu(MainMenuPage::options), sw.item)->text,
                         getText(sw.isOn() ? sw.onKey : sw.offKey))
                << where;
        }
    }
    // appSettings outlives the test. The three switches go back to their entry states (marks off,
    // quick animations off, tips on), which the row table in EveryPageHoldsItsItems expects.
    appSettings.spheremarks = 0;
    appSettings.quickanimations = 0;
    setTipsOn(true);
}

TEST_F(MainMenuTest, GamesAreSetUpForTwoPlayersOrAtTheChosenLevel) {
    // Opening the two-player page alone must not set up a game. Only its "at this computer" item
    // (index 1) does.
    send(MainMenuPage::main, 1, MenuEvent::activate);
    EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::twoPlayers);
    EXPECT_EQ(mainMenuUpdate(), ScreenId::mainMenu);
    EXPECT_EQ(standIns.setups, 0) << "the two players' page started a game";
    send(MainMenuPage::twoPlayers, 1, MenuEvent::activate);
    EXPECT_EQ(mainMenuUpdate(), ScreenId::game);
    EXPECT_EQ(standIns.setups, 1);
    // A game at this computer has player 1 first, no computer player (0) and no caption.
    EXPECT_EQ(standIns.firstPlayer, 1);
    EXPECT_EQ(standIns.computerPlayer, 0);
    EXPECT_FALSE(standIns.captionSet);
    // Item 0 of the level page is its heading, so level n is item n + 1. A level game puts the
    // computer on player 2 and takes the level's own text as its caption.
    for (int32_t level = 0; level <= kMasterLevel; level++) {
        mainMenuLeave();
        ASSERT_TRUE(mainMenuEnter());
        // The counts are cleared after the entry, so firstPlayer, computerPlayer and caption come
        // from this level's activation alone.
        standIns = StandInCalls{};
        send(MainMenuPage::level, level + 1, MenuEvent::activate);
        EXPECT_EQ(mainMenuUpdate(), ScreenId::game) << "level " << level;
        EXPECT_EQ(computerLevel(), level);
        EXPECT_EQ(standIns.firstPlayer, 1);
        EXPECT_EQ(standIns.computerPlayer, 2);
        const std::string key = "level" + std::to_string(level);
        EXPECT_EQ(standIns.caption, getText(key.c_str()));
    }
}

// Beside each level, the person's wins, losses and draws against it from the records; two-player
// games, abandoned games and damaged lines count for no level.
TEST_F(MainMenuTest, TheLevelPageShowsThePersonsScoreAgainstEachLevel) {
    // Worked counts: level 2 has win1, win2 and win1, which gives 2W 1L 0D whatever the last field
    // holds. Level 5 has one win2, which gives 0W 1L. The quit, the two-player game and the
    // damaged level-1 line leave their levels without a score.
    const char* lines =
        "2026-12-15T10:30:05 1p 2 1 aebfcgd win1 0\n"
        "2026-12-15T10:31:05 1p 2 1 aebfcgmh win2 0\n"
        "2026-12-15T10:32:05 1p 2 1 aebfcgd win1 3\n"
        "2026-12-15T10:33:05 1p 5 1 aebfcgmh win2 0\n"
        "2026-12-15T10:34:05 1p 0 1 ab quit 0\n"
        "2026-12-15T10:35:05 2p - 1 aebfcgd win1 0\n"
        "2026-12-15T10:36:05 1p 1 1 aebfcgd win2 0\n";  // damaged: the moves win for player 1
    // A folder of its own: the game screen's tests record games in the build's folder meanwhile.
    ScratchDir dir("orbalon-level-scores");
    // The scratch folder links all the data except the records file. The file is written only
    // after the working directory moves into the folder, so this visit reads these lines.
    ASSERT_TRUE(linkDataExcept(dir, kRecordsFile));
    // inside is declared after dir, so it is destroyed first: the working directory goes back
    // before dir itself is destroyed.
    WorkingDirectory inside(dir.root());
    FILE* file = std::fopen(recordsPath().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(lines, file);
    std::fclose(file);
    // The page was built at SetUp from no records, so only a new visit reads the file just
    // written.
    mainMenuLeave();
    ASSERT_TRUE(mainMenuEnter());
    // There is one suffix per level, indexed by level. A level with no counted game shows its
    // plain text, and the others add three spaces and W, L and D counts.
    const std::string played[] = {"", "", "   2W 1L 0D", "", "", "   0W 1L 0D"};
    const Menu* menu = mainMenuPageMenu(MainMenuPage::level);
    ASSERT_NE(menu, nullptr);
    for (int32_t level = 0; level <= kMasterLevel; level++) {
        const std::string key = "level" + std::to_string(level);
        ASSERT_NE(menuItemAt(menu, level + 1)->text, nullptr);
        EXPECT_EQ(menuItemAt(menu, level + 1)->text, getText(key.c_str()) + played[level]);
    }
}

// The colour of the background in the lower left corner, drawn alone by a frame of the menu.
uint32_t backgroundSample() {
    // A whole frame is drawn before the pixel is read, so the sample shows the current skin's
    // background together with what its decoration drew that frame.
    mainMenuDraw();
    return backBufferPixel(4, screenHeight() - 4);
}

TEST_F(MainMenuTest, ChoosingASkinShowsItAtOnceAndKeepsThePageAndTheChoice) {
    // SetUp entered with skin 0, so the flowers already exist and have been arranged once.
    EXPECT_EQ(mainMenuDecoration(), 0);
    EXPECT_EQ(standIns.flowersCreated, 1);
    EXPECT_EQ(standIns.flowersArranged, 1);
    const uint32_t garden = backgroundSample();
    // This navigates main to options (index 2), then options to skins (index 2).
    send(MainMenuPage::main, 2, MenuEvent::activate);
    send(MainMenuPage::options, 2, MenuEvent::activate);
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::skin);

    struct Case {
        int32_t index;  // the entry of skin index - 1
        int32_t decoration;
    };
    // Entry index i chooses skin i - 1. Skin 0 shows the flowers (0), skin 1 the snow (1), and
    // skins 2 and 3 show no decoration (-1). Each skin differs from the one before it, so the
    // background must change at every step, including the return to skin 0.
    const Case cases[] = {{2, 1}, {3, -1}, {1, 0}, {2, 1}, {4, -1}};
    uint32_t previous = garden;
    ColourRGBA previousPanel = mainMenuPageMenu(MainMenuPage::main)->panelColour;
    for (const Case& c : cases) {
        // A copy of the counts lets each step check only the updates and draws that step caused.
        const StandInCalls before = standIns;
        send(MainMenuPage::skin, c.index, MenuEvent::activate);
        EXPECT_EQ(getCurrentSkin(), c.index - 1);
        EXPECT_EQ(appSettings.skin, c.index - 1);
        EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::skin);
        // Choosing a skin keeps the player on the skin page, with the chosen entry still selected.
        EXPECT_EQ(mainMenuPageMenu(MainMenuPage::skin)->selected, c.index);
        EXPECT_EQ(mainMenuDecoration(), c.decoration) << "skin " << c.index - 1;
        // The old decoration is gone, the new one alone is updated and drawn.
        EXPECT_FALSE(standIns.flowersAlive && standIns.snowAlive);
        EXPECT_EQ(standIns.flowersAlive, c.decoration == 0);
        EXPECT_EQ(standIns.snowAlive, c.decoration == 1);
        // One update and one draw (inside backgroundSample) must reach only the live decoration,
        // exactly once each. With no decoration, neither count moves.
        EXPECT_EQ(mainMenuUpdate(), ScreenId::mainMenu);
        const uint32_t now = backgroundSample();
        EXPECT_EQ(standIns.flowersUpdated - before.flowersUpdated, c.decoration == 0 ? 1 : 0);
        EXPECT_EQ(standIns.snowUpdated - before.snowUpdated, c.decoration == 1 ? 1 : 0);
        EXPECT_EQ(standIns.flowersDrawn - before.flowersDrawn, c.decoration == 0 ? 1 : 0);
        EXPECT_EQ(standIns.snowDrawn - before.snowDrawn, c.decoration == 1 ? 1 : 0);
        EXPECT_NE(now, previous) << "the background did not change for skin " << c.index - 1;
        previous = now;
        // Every page's panel takes the new skin's own colour at once.
        const ColourRGBA panel = mainMenuPageMenu(MainMenuPage::main)->panelColour;
        EXPECT_NE(panel, previousPanel) << "skin " << c.index - 1;
        // All pages share one panel colour, and it changes at every step because consecutive skins
        // differ.
        for (int32_t p = 0; p < mainMenuPageCount; p++)
            EXPECT_EQ(mainMenuPageMenu(MainMenuPage(p))->panelColour, panel) << "page " << p;
        previousPanel = panel;
        // Each skin's screenshot is named after its skin number, for example menu_skin1_640x480.
        saveScreenshot("menu_skin" + std::to_string(c.index - 1) + "_640x480");
    }
}

TEST_F(MainMenuTest, ADecorationThatCannotBeMadeIsLeftOutAndNeverUpdated) {
    send(MainMenuPage::options, 2, MenuEvent::activate);
    // Making the snow fails only when skin 1 is chosen, after the visit has already started with
    // the flowers.
    standIns.snowFail = true;
    send(MainMenuPage::skin, 2, MenuEvent::activate);
    // The skin change still happens, but the visit carries no decoration (-1). The old flowers are
    // not kept either, as the flower counts below show.
    EXPECT_EQ(getCurrentSkin(), 1);
    EXPECT_EQ(mainMenuDecoration(), -1);
    const StandInCalls before = standIns;
    // With nothing live, a frame's update and draw must leave every decoration count where it was.
    mainMenuUpdate();
    mainMenuDraw();
    EXPECT_EQ(standIns.snowUpdated, before.snowUpdated);
    EXPECT_EQ(standIns.snowDrawn, before.snowDrawn);
    EXPECT_EQ(standIns.flowersUpdated, before.flowersUpdated);
    EXPECT_EQ(standIns.flowersDrawn, before.flowersDrawn);
}

TEST_F(MainMenuTest, ANewVisitStartsOnTheMainPageAndTheLogoGoesOnTurning) {
    // Each frame waits 20 ms before updateFrameTime measures it, so five updates turn the logo by
    // a positive angle.
    for (int i = 0; i < 5; i++) {
        SDL_Delay(20);
        updateFrameTime();
        mainMenuUpdate();
    }
    const float angle = mainMenuLogoAngle();
    EXPECT_GT(angle, 0.0f);
    send(MainMenuPage::main, 0, MenuEvent::activate);
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::level);
    mainMenuLeave();
    // Leaving frees the pages, so a page's menu reads as null between visits.
    EXPECT_EQ(mainMenuPageMenu(MainMenuPage::main), nullptr);
    ASSERT_TRUE(mainMenuEnter());
    EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::main);
    EXPECT_EQ(mainMenuPageMenu(MainMenuPage::main)->selected, 0);
    // The angle is kept across visits: the new visit goes on from where the logo stood and does
    // not restart at 0.
    EXPECT_EQ(mainMenuLogoAngle(), angle);
}

TEST_F(MainMenuTest, AVisitWithAWinterOrPlainSkinShowsItsOwnDecoration) {
    // SetUp's visit is left first, because the skin must be chosen before an entry builds its
    // decoration.
    mainMenuLeave();
    for (int32_t skin : {1, 2}) {
        standIns = StandInCalls{};
        setCurrentSkin(skin);
        ASSERT_TRUE(mainMenuEnter());
        // Skin 1 makes the snow on entry, and skin 2 makes no decoration at all. Neither makes
        // flowers.
        EXPECT_EQ(mainMenuDecoration(), skin == 1 ? 1 : -1);
        EXPECT_EQ(standIns.flowersCreated, 0);
        EXPECT_EQ(standIns.snowCreated, skin == 1 ? 1 : 0);
        mainMenuLeave();
        // Leaving destroys the snow.
        EXPECT_FALSE(standIns.snowAlive);
    }
    // A visit with skin 0 is opened again so that TearDown's leave has a visit to end.
    setCurrentSkin(0);
    ASSERT_TRUE(mainMenuEnter());
}

// ---- entries that fail half-way release what they had ----

class MainMenuEntryTest : public MenuWindowTest<640, 480> {};

// The base fixture opens a window but no visit, so each entry here starts from nothing and any
// texture still held shows up in textureSlotsInUse.
TEST_F(MainMenuEntryTest, AMissingPictureOrFontFailsTheEntryAndLeavesNothingBehind) {
    // The first row misses nothing: the same directory of links is entered fine.
    const char* const missing[] = {"",
                                   "volume3_deltacross.png",
                                   "bg_garden_menu.png",
                                   "TitleLogo_Big_1.png",
                                   "TitleLogo_Big_2_Shadow.png",
                                   "font640.fnt"};
    // The row "" links every file, so its entry must succeed and its leave must give back
    // everything. Every other row must fail with the slot count unchanged, no page and no live
    // flowers.
    for (const char* file : missing) {
        ScratchDir dir("orbalon-menu-entry");
        ASSERT_TRUE(linkDataExcept(dir, file));
        WorkingDirectory inside(dir.root());
        standIns = StandInCalls{};
        // The slot count is taken inside the scratch folder, just before the entry, so only this
        // entry's textures are counted.
        const int32_t before = textureSlotsInUse();
        const bool entered = mainMenuEnter();
        const bool shouldEnter = file[0] == 0;
        EXPECT_EQ(entered, shouldEnter) << file;
        // A successful entry is left before the comparison, so that row checks a whole visit.
        if (entered) mainMenuLeave();
        EXPECT_EQ(textureSlotsInUse(), before) << file;
        EXPECT_EQ(mainMenuPageMenu(MainMenuPage::main), nullptr) << file;
        EXPECT_FALSE(standIns.flowersAlive) << file;
    }
}

// ---- where the title and the version label land ----

template <int32_t Width, int32_t Height>
void checkInOneLanguage(const std::string& size, bool look) {
    // The logo parts and the font are loaded here only to measure them. The bounds come from
    // titleLogoBounds and versionLabelBounds with the window size given by the template.
    standIns = StandInCalls{};
    setCurrentSkin(0);
    ASSERT_TRUE(mainMenuEnter());
    TitleLogoSizes sizes{};
    TextureHandle part1 = loadTiledImage("TitleLogo_Big_1.png", GL_RGBA);
    TextureHandle part2 = loadTiledImage("TitleLogo_Big_2.png", GL_RGBA);
    ASSERT_TRUE(getTiledImageSize(part1, &sizes.part1Width, &sizes.part1Height));
    ASSERT_TRUE(getTiledImageSize(part2, &sizes.part2Width, &sizes.part2Height));
    releaseTiledImage(part1);
    releaseTiledImage(part2);
    BitmapFont* font = loadFont(appSettings.fontFile);
    ASSERT_NE(font, nullptr);
    // The font is made the text style, so measureText and getLineHeight measure the label in it
    // before the font is released.
    setTextStyle({textFont(font)});
    // The label is the language's "version" text followed by " 1.1".
    const std::string label = std::string(getText("version")) + " 1.1";
    const ScreenRect title = titleLogoBounds(sizes, Width, Height);
    const ScreenRect version =
        versionLabelBounds(measureText(label.c_str()), getLineHeight(), Width, Height);
    releaseFont(font);

    // Right and bottom may equal the window size: a rectangle of width 640 ends at 640.
    for (const ScreenRect& r : {title, version}) {
        EXPECT_GE(r.left, 0) << size;
        EXPECT_GE(r.top, 0) << size;
        EXPECT_LE(r.right, Width) << size;
        EXPECT_LE(r.bottom, Height) << size;
    }
    for (int32_t p = 0; p < mainMenuPageCount; p++) {
        const Menu* menu = mainMenuPageMenu(MainMenuPage(p));
        // The panel with its shadow, 12 pixels down and right.
        const ScreenRect panel{menu->left, menu->top, menu->left + menu->width + 12,
                               menu->top + menu->height + 12};
        for (const ScreenRect& r : {title, version}) {
            // Two rectangles are apart when one lies wholly to one side of the other. Edges that
            // touch count as apart: a title ending at x 200 clears a panel starting at 200.
            const bool apart = r.right <= panel.left || panel.right <= r.left ||
                               r.bottom <= panel.top || panel.bottom <= r.top;
            EXPECT_TRUE(apart) << size << " page " << p << ": [" << r.left << "," << r.top << ","
                               << r.right << "," << r.bottom << "] meets the panel [" << panel.left
                               << "," << panel.top << "," << panel.right << "," << panel.bottom
                               << "]";
        }
    }
    // Every page as the player sees it, for a person to look at.
    if (!look) {
        mainMenuLeave();
        return;
    }
    const MainMenuPage order[] = {MainMenuPage::main, MainMenuPage::level, MainMenuPage::options,
                                  MainMenuPage::skin};
    const char* names[] = {"main", "level", "options", "skin"};
    for (int i = 0; i < 4; i++) {
        // Each step reaches the next page from the last one: main to level by "oneplayer", level
        // back to main (index 7), main to options (index 2), then options to skins (index 2).
        if (order[i] == MainMenuPage::level) send(MainMenuPage::main, 0, MenuEvent::activate);
        if (order[i] == MainMenuPage::options) {
            send(MainMenuPage::level, 7, MenuEvent::activate);
            send(MainMenuPage::main, 2, MenuEvent::activate);
        }
        if (order[i] == MainMenuPage::skin) send(MainMenuPage::options, 2, MenuEvent::activate);
        ASSERT_EQ(mainMenuCurrentPage(), order[i]);
        mainMenuDraw();
        // More than 90% of the window must be lit by what the frame draws.
        EXPECT_GT(litShare(Width, Height), 0.9f) << names[i];
        saveScreenshot(std::string("menu_") + names[i] + "_" + size);
    }
    mainMenuLeave();
}

// In every language: the longest texts make the widest panels.
template <int32_t Width, int32_t Height>
void checkTitleAndLabelClearOfEveryPage(const char* size) {
    // The panels are rebuilt in each language because checkInOneLanguage enters afresh. English
    // comes last, so later tests find English texts loaded.
    for (const char* language : {"francais", "deutsch", "english"}) {
        ASSERT_NO_FATAL_FAILURE(readTextsIn(language));
        const bool english = std::string(language) == "english";
        checkInOneLanguage<Width, Height>(std::string(size) + "_" + language, english);
    }
}

// The template arguments of each check must match the fixture's window, because the bounds and
// limits use them while the menu is laid out in the real window.
class MainMenuLayout640 : public MenuWindowTest<640, 480> {};
class MainMenuLayout800 : public MenuWindowTest<800, 600> {};
class MainMenuLayout1024 : public MenuWindowTest<1024, 768> {};
class MainMenuLayout1280x720 : public MenuWindowTest<1280, 720> {};
class MainMenuLayout1920x1080 : public MenuWindowTest<1920, 1080> {};

TEST_F(MainMenuLayout640, TitleAndVersionStayInTheWindowAndClearOfEveryPage) {
    checkTitleAndLabelClearOfEveryPage<640, 480>("640x480");
}
TEST_F(MainMenuLayout800, TitleAndVersionStayInTheWindowAndClearOfEveryPage) {
    checkTitleAndLabelClearOfEveryPage<800, 600>("800x600");
}
TEST_F(MainMenuLayout1024, TitleAndVersionStayInTheWindowAndClearOfEveryPage) {
    checkTitleAndLabelClearOfEveryPage<1024, 768>("1024x768");
}
TEST_F(MainMenuLayout1280x720, TitleAndVersionStayInTheWindowAndClearOfEveryPage) {
    checkTitleAndLabelClearOfEveryPage<1280, 720>("1280x720");
}
TEST_F(MainMenuLayout1920x1080, TitleAndVersionStayInTheWindowAndClearOfEveryPage) {
    checkTitleAndLabelClearOfEveryPage<1920, 1080>("1920x1080");
}

// ---- the puzzle pages in every language ----

// Checks that a page holds these texts, each inside the window and below the one above, and
// keeps a picture of it as menu_<picture>.
template <int32_t Width, int32_t Height>
void checkPageTexts(const std::vector<std::string>& texts, const std::string& where,
                    const std::string& picture) {
    // The page checked is whichever page the caller has just opened.
    const Menu* menu = mainMenuPageMenu(mainMenuCurrentPage());
    ASSERT_NE(menu, nullptr) << where;
    // The count is asserted so the loop below can index texts by item.
    ASSERT_EQ(menuItemCount(menu), int32_t(texts.size())) << where;
    for (int32_t i = 0; i < menuItemCount(menu); i++) {
        const MenuItem* item = menuItemAt(menu, i);
        const std::string at = where + " item " + std::to_string(i);
        ASSERT_NE(item->text, nullptr) << at;
        EXPECT_EQ(item->text, texts[size_t(i)]) << at;
        EXPECT_GE(item->x, 0) << at;
        EXPECT_GE(item->y, 0) << at;
        EXPECT_LE(item->x + item->width, Width) << at;
        EXPECT_LE(item->y + item->height, Height) << at;
        // Each item must start at or below the bottom of the one above. An item at y 100 with
        // height 20 allows the next one to start at 120.
        if (i > 0) {
            const MenuItem* above = menuItemAt(menu, i - 1);
            EXPECT_LE(above->y + above->height, item->y) << at << " meets the one above";
        }
    }
    // The page is drawn once before its picture is saved.
    mainMenuDraw();
    saveScreenshot("menu_" + picture);
}

// The tiers page and both pages of the first tier, in each language: each item's text as the
// page promises it, inside the window and clear of the items beside it. The puzzle file holds
// the sample twice, so its first tier fills two pages, and its first puzzle is solved.
template <int32_t Width, int32_t Height>
void checkPuzzlePages(const char* size) {
    ScratchDir dir("orbalon-puzzle-pages");
    ASSERT_TRUE(linkDataExcept(dir, kPuzzlesFile));
    // The sample is written twice, so the first tier holds 16 puzzles. At 8 to a page, that fills
    // two pages, with heading, eight puzzles, next or previous, and back.
    writeBytes(dir.path(kPuzzlesFile), std::string(kSamplePuzzles) + kSamplePuzzles);
    WorkingDirectory inside(dir.root());
    std::vector<Puzzle> puzzles;
    // The puzzles are read back only to compare the one the menu passes to the game at the end.
    ASSERT_EQ(readPuzzleFile(kPuzzlesFile, &puzzles, nullptr), PuzzleFileStatus::read);
    const std::string solvedPath = dataHomeFileForWriting(kPuzzlesSolvedFile);
    // The solved file is removed first, so the single line appended below is its only content and
    // the first tier reads 1/16.
    std::remove(solvedPath.c_str());
    ASSERT_TRUE(appendPuzzleSolved(solvedPath.c_str(), puzzles[0], 1, 0));

    // English last: the tests after these read its texts.
    for (const char* language : {"francais", "deutsch", "english"}) {
        ASSERT_NO_FATAL_FAILURE(readTextsIn(language));
        const std::string where = std::string(size) + "_" + language;
        const std::string number = getText("puzzlenumber");
        const std::string solvedMark = getText("puzzlesolvedmark");
        const std::string pageWord = getText("puzzlepage");
        struct Page {
            const char* name;
            std::vector<std::string> texts;
        };
        // The sample's first puzzle is twice in the file: the solved line marks the first.
        const Page pages[] = {
            {"tiers",
             {getText("puzzles"), getText("puzzleoftheday"),
              std::string(getText("puzzletier0")) + "   1/16",
              std::string(getText("puzzletier1")) + "   0/12",
              std::string(getText("puzzletier2")) + "   0/14", getText("backtomenu")}},
            {"tier_page1",
             {getText("puzzletier0") + pageWord + "1/2", number + "1   " + solvedMark, number + "2",
              number + "3", number + "4", number + "5", number + "6", number + "7", number + "8",
              getText("puzzlenextpage"), getText("backtopuzzles")}},
            {"tier_page2",
             {getText("puzzletier0") + pageWord + "2/2", number + "9", number + "10", number + "11",
              number + "12", number + "13", number + "14", number + "15", number + "16",
              getText("puzzlepreviouspage"), getText("backtopuzzles")}},
        };
        standIns = StandInCalls{};
        ASSERT_TRUE(mainMenuEnter());
        // Main item 5 opens the tiers page. Item 2 there is the first tier, after the heading and
        // the puzzle of the day.
        send(MainMenuPage::main, 5, MenuEvent::activate);  // "Puzzles"
        for (const Page& page : pages) {
            if (std::string(page.name) == "tier_page1")
                send(MainMenuPage::puzzleTiers, 2, MenuEvent::activate);  // "2 moves"
            if (std::string(page.name) == "tier_page2")
                send(MainMenuPage::puzzles, 9, MenuEvent::activate);  // "Next page"
            checkPageTexts<Width, Height>(page.texts, where + " " + page.name,
                                          std::string("puzzles_") + page.name + "_" + where);
        }
        // The first puzzle of the second page is the tier's ninth.
        send(MainMenuPage::puzzles, 1, MenuEvent::activate);
        EXPECT_EQ(standIns.puzzle, puzzlesOfTier(puzzles, 0)[8]) << where;
        // Each language leaves its visit, so the next language's entry rebuilds the pages in its
        // texts.
        mainMenuLeave();
    }
    // The solved line is removed afterwards, so later tests start with no puzzle solved.
    std::remove(solvedPath.c_str());
}

TEST_F(MainMenuLayout640, ThePuzzlePagesListTiersAndPagesInEveryLanguage) {
    checkPuzzlePages<640, 480>("640x480");
}
TEST_F(MainMenuLayout1024, ThePuzzlePagesListTiersAndPagesInEveryLanguage) {
    checkPuzzlePages<1024, 768>("1024x768");
}

// ---- the records pages in every language ----

// Eleven games, oldest first, a minute apart: every result against the computer, with games
// abandoned before and after the person's first sphere, and two-player games.
const char* const kRecordedGames =
    "2026-12-01T09:00:05 1p 0 1 aebfcgd win1 2\n"
    "2026-12-01T09:01:05 1p 0 1 aebfcgmh win2 0\n"
    "2026-12-01T09:02:05 1p 0 1 aebfcgd win1 0\n"
    "2026-12-01T09:03:05 1p 0 1 aebfcgd win1 1\n"
    "2026-12-01T09:04:05 1p 5 2 a quit 0\n"
    "2026-12-01T09:05:05 1p 5 1 ab quit 0\n"
    "2026-12-01T09:06:05 2p - 1 aebfcgd win1 0\n"
    "2026-12-01T09:07:05 2p - 2 aebfcgd win2 3\n"
    "damaged line\n"
    "2026-12-01T09:08:05 1p 3 2 eafbgcmd win1 0\n"
    "2026-12-01T09:09:05 1p 4 2 aebfcgd win2 0\n"
    "2026-12-01T09:10:05 2p - 1 ab quit 0\n";

// text copies the table entry into a std::string so it can be joined with +. figure adds a number
// after the text.
std::string text(const char* key) { return getText(key); }
std::string figure(const char* key, int n) { return text(key) + std::to_string(n); }

// The records page, the figures of a level and of the two-player games, and both pages of the
// games, newest first, as the player reads them in each language.
template <int32_t Width, int32_t Height>
void checkRecordsPages(const char* size) {
    // Only eleven of the file's twelve lines are games, because the damaged line counts for
    // nothing. In the list, each timestamp shows a space in place of the T and drops its seconds.
    ScratchDir dir("orbalon-records-pages");
    ASSERT_TRUE(linkDataExcept(dir, kRecordsFile));
    writeBytes(dir.path(kRecordsFile), kRecordedGames);
    WorkingDirectory inside(dir.root());
    // English last: the tests after these read its texts.
    for (const char* language : {"francais", "deutsch", "english"}) {
        ASSERT_NO_FATAL_FAILURE(readTextsIn(language));
        const std::string where = std::string(size) + "_" + language;
        const std::string w = text("scorewins"), l = text("scorelosses"), d = text("scoredraws"),
                          a = text("recordsabandonedmark"), gap = "   ";
        // score builds a records row: the level's text, then wins, losses, draws and abandoned
        // games, each with its mark.
        const auto score = [&](const char* level, int wins, int losses, int draws, int quit) {
            return text(level) + gap + std::to_string(wins) + w + " " + std::to_string(losses) + l +
                   " " + std::to_string(draws) + d + " " + std::to_string(quit) + a;
        };
        // The move count is the number of letters in the line's move string: aebfcgd gives 7, ab
        // gives 2, and a gives 1, which picks the singular text.
        const auto game = [&](const char* date, const char* opponent, const char* result,
                              int moves) {
            return std::string(date) + gap + text(opponent) + gap + text(result) + gap +
                   std::to_string(moves) + text(moves == 1 ? "recordsonemove" : "recordsmoves");
        };
        const std::string pageWord = text("puzzlepage");
        // Level 0 has win1, win2, win1 and win1, which gives 3W 1L. The two level-5 quits add up
        // to one abandoned game. The level-3 win1 and level-4 win2 give one win and one loss. The
        // two-player row counts each side's win, no draws and one abandoned game.
        const std::vector<std::string> records = {text("records"),
                                                  score("level0", 3, 1, 0, 0),
                                                  score("level1", 0, 0, 0, 0),
                                                  score("level2", 0, 0, 0, 0),
                                                  score("level3", 1, 0, 0, 0),
                                                  score("level4", 0, 1, 0, 0),
                                                  score("level5", 0, 0, 0, 1),
                                                  text("twoplayers") + gap +
                                                      text("recordsplayer1") + "1 " +
                                                      text("recordsplayer2") + "1 0" + d + " 1" + a,
                                                  score("recordsnetwork", 0, 0, 0, 0),
                                                  text("recordsgameslist"),
                                                  text("recordsclear"),
                                                  text("backtomenu")};
        // For level 0: four games, the last two wins giving a streak and a longest streak of 2,
        // and hints equal to the sum of the lines' last fields, 2 + 0 + 0 + 1 = 3.
        const std::vector<std::string> beginner = {text("level0"),
                                                   figure("recordsgames", 4),
                                                   figure("recordswins", 3),
                                                   figure("recordslosses", 1),
                                                   figure("recordsdraws", 0),
                                                   figure("recordsabandoned", 0),
                                                   figure("recordsstreak", 2),
                                                   figure("recordslongeststreak", 2),
                                                   figure("recordshints", 3),
                                                   text("backtorecords")};
        // Three two-player lines: one win for each side, one quit, and hints of 0 + 3 + 0 = 3.
        const std::vector<std::string> twoPlayers = {text("twoplayers"),
                                                     figure("recordsgames", 3),
                                                     figure("recordsplayer1wins", 1),
                                                     figure("recordsplayer2wins", 1),
                                                     figure("recordsdraws", 0),
                                                     figure("recordsabandoned", 1),
                                                     figure("recordshints", 3),
                                                     text("backtorecords")};
        // The eight newest games fill the first page. The three oldest go to the second.
        const std::vector<std::string> newest = {
            text("recordsgameslist") + pageWord + "1/2",
            game("2026-12-01 09:10", "twoplayers", "recordsquit", 2),
            game("2026-12-01 09:09", "level4", "recordslost", 7),
            game("2026-12-01 09:08", "level3", "recordswon", 8),
            game("2026-12-01 09:07", "twoplayers", "recordsplayer2won", 7),
            game("2026-12-01 09:06", "twoplayers", "recordsplayer1won", 7),
            game("2026-12-01 09:05", "level5", "recordsquit", 2),
            game("2026-12-01 09:04", "level5", "recordsquit", 1),
            game("2026-12-01 09:03", "level0", "recordswon", 7),
            text("puzzlenextpage"),
            text("backtorecords")};
        const std::vector<std::string> oldest = {
            text("recordsgameslist") + pageWord + "2/2",
            game("2026-12-01 09:02", "level0", "recordswon", 7),
            game("2026-12-01 09:01", "level0", "recordslost", 8),
            game("2026-12-01 09:00", "level0", "recordswon", 7),
            text("puzzlepreviouspage"),
            text("backtorecords")};

        standIns = StandInCalls{};
        ASSERT_TRUE(mainMenuEnter());
        // Main item 6 opens the records page, whose item 1 is level 0's figures.
        send(MainMenuPage::main, 6, MenuEvent::activate);
        ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::records);
        checkPageTexts<Width, Height>(records, "page_" + where, "records_page_" + where);
        send(MainMenuPage::records, 1, MenuEvent::activate);
        ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::recordFigures);
        checkPageTexts<Width, Height>(beginner, "beginner_" + where, "records_beginner_" + where);
        // Item 9 of a level's figures page is "back". Records item 7 then opens the two-player
        // figures, whose "back" is item 7.
        send(MainMenuPage::recordFigures, 9, MenuEvent::activate);
        send(MainMenuPage::records, 7, MenuEvent::activate);
        checkPageTexts<Width, Height>(twoPlayers, "two_players_" + where,
                                      "records_two_players_" + where);
        send(MainMenuPage::recordFigures, 7, MenuEvent::activate);
        // Records item 9 opens the games list. There, item 9 is "next page" on a full page, item 4
        // is "previous page" on the three-game second page, and item 10 is "back".
        send(MainMenuPage::records, 9, MenuEvent::activate);
        ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::recordedGames);
        checkPageTexts<Width, Height>(newest, "games_page1_" + where,
                                      "records_games_page1_" + where);
        send(MainMenuPage::recordedGames, 9, MenuEvent::activate);
        checkPageTexts<Width, Height>(oldest, "games_page2_" + where,
                                      "records_games_page2_" + where);
        send(MainMenuPage::recordedGames, 4, MenuEvent::activate);
        checkPageTexts<Width, Height>(newest, "games_page1_again_" + where,
                                      "records_games_page1_again_" + where);
        send(MainMenuPage::recordedGames, 10, MenuEvent::activate);
        EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::records) << where;
        // Browsing the records pages must never set up a game.
        EXPECT_EQ(standIns.setups, 0) << where << ": the pages started a game";
        mainMenuLeave();
    }
}

TEST_F(MainMenuLayout640, TheRecordsPagesShowEveryFigureAndTheGamesNewestFirst) {
    checkRecordsPages<640, 480>("640x480");
}
TEST_F(MainMenuLayout1024, TheRecordsPagesShowEveryFigureAndTheGamesNewestFirst) {
    checkRecordsPages<1024, 768>("1024x768");
}

// A game chosen in the list is set up for its replay and the game screen opens; leaving the
// replay opens the menu again on the list's page that holds the game, the game selected for the
// keys. Without a replay left, the menu opens on its main page.
TEST_F(MainMenuLayout640, AChosenGameIsReplayedAndItsListPageComesBackAfterwards) {
    // Each visit reads the same eleven games, so a place counted from the newest always names the
    // same line.
    ScratchDir dir("orbalon-records-replay");
    ASSERT_TRUE(linkDataExcept(dir, kRecordsFile));
    writeBytes(dir.path(kRecordsFile), kRecordedGames);
    WorkingDirectory inside(dir.root());
    struct Chosen {
        int32_t place;  // from the newest
        const char* line;
    };
    const Chosen chosen[] = {
        {0, "2026-12-01T09:10:05 2p - 1 ab quit 0\n"},
        {7, "2026-12-01T09:03:05 1p 0 1 aebfcgd win1 1\n"},
        {8, "2026-12-01T09:02:05 1p 0 1 aebfcgd win1 0\n"},
        {10, "2026-12-01T09:00:05 1p 0 1 aebfcgd win1 2\n"},
    };
    for (const Chosen& c : chosen) {
        const std::string where = "place " + std::to_string(c.place);
        standIns = StandInCalls{};
        ASSERT_TRUE(mainMenuEnter());
        send(MainMenuPage::main, 6, MenuEvent::activate);
        send(MainMenuPage::records, 9, MenuEvent::activate);
        // Places from kRecordedGamesPerPage on are on the second page and need "next page" first.
        // Place 8 becomes item 1 there, and place 7 is item 8 of the first page.
        if (c.place >= kRecordedGamesPerPage)
            send(MainMenuPage::recordedGames, 9, MenuEvent::activate);
        const int32_t index = 1 + c.place % kRecordedGamesPerPage;
        send(MainMenuPage::recordedGames, index, MenuEvent::activate);
        EXPECT_EQ(standIns.setups, 1) << where;
        // The replay gets the chosen record's line exactly as it stands in the file, newline
        // included.
        EXPECT_EQ(standIns.replayed, c.line) << where;
        EXPECT_EQ(mainMenuUpdate(), ScreenId::game) << where;
        mainMenuLeave();

        // replayLeft marks a replay that has just ended. The entry clears it to show it took the
        // return and reopens the list.
        standIns.replayLeft = true;
        ASSERT_TRUE(mainMenuEnter());
        EXPECT_FALSE(standIns.replayLeft) << where << ": the return was not taken";
        EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::recordedGames) << where;
        const Menu* list = mainMenuPageMenu(MainMenuPage::recordedGames);
        // The list reopens on the page holding the game, with its item selected. That item's
        // userData is its place from the newest.
        EXPECT_EQ(list->selected, index) << where;
        EXPECT_EQ(menuItemAt(list, index)->userData, c.place) << where;
        EXPECT_EQ(mainMenuUpdate(), ScreenId::mainMenu) << where;
        mainMenuLeave();

        // With replayLeft already cleared, this entry has no replay to return to and opens on the
        // main page.
        ASSERT_TRUE(mainMenuEnter());
        EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::main) << where << ": no replay was left";
        mainMenuLeave();
    }
}

// Without a records file the pages show no games, and the list says so.
TEST_F(MainMenuLayout640, WithoutRecordsThePagesShowNoGames) {
    ScratchDir dir("orbalon-no-records");
    ASSERT_TRUE(linkDataExcept(dir, kRecordsFile));
    WorkingDirectory inside(dir.root());
    ASSERT_TRUE(mainMenuEnter());
    const Menu* records = mainMenuPageMenu(MainMenuPage::records);
    // Records item 6 is level 5's row. With no file, every count reads 0, including the abandoned
    // games.
    EXPECT_EQ(menuItemAt(records, 6)->text, text("level5") + "   0" + text("scorewins") + " 0" +
                                                text("scorelosses") + " 0" + text("scoredraws") +
                                                " 0" + text("recordsabandonedmark"));
    send(MainMenuPage::records, 9, MenuEvent::activate);
    // The list then holds only its heading, the no-games text and "back".
    checkPageTexts<640, 480>(
        {text("recordsgameslist"), text("recordsnogames"), text("backtorecords")},
        "no_games_640x480_english", "records_no_games_640x480_english");
    mainMenuLeave();
}

// Network games are told from the side of the player at this machine: the machine that
// joined played player 2, so player 2's win is its win.
TEST_F(MainMenuLayout640, NetworkGamesAreShownFromTheLocalPlayersSide) {
    ScratchDir dir("orbalon-network-records");
    ASSERT_TRUE(linkDataExcept(dir, kRecordsFile));
    writeBytes(dir.path(kRecordsFile),
               "2026-12-01T09:00:05 net 1 1 aebfcgd win1 0\n"
               "2026-12-01T09:01:05 net 2 2 aebfcgd win2 1\n"
               "2026-12-01T09:02:05 net 2 1 aebfcgd win1 0\n"
               "2026-12-01T09:03:05 net 1 1 ab quit 0\n");
    WorkingDirectory inside(dir.root());
    const std::string w = text("scorewins"), l = text("scorelosses"), d = text("scoredraws"),
                      a = text("recordsabandonedmark"), gap = "   ";
    ASSERT_TRUE(mainMenuEnter());
    const Menu* records = mainMenuPageMenu(MainMenuPage::records);
    EXPECT_EQ(menuItemAt(records, 8)->text,
              text("recordsnetwork") + gap + "2" + w + " 1" + l + " 0" + d + " 1" + a);
    send(MainMenuPage::records, 8, MenuEvent::activate);
    // Four games including the quit. The current streak is 0 after the quit, the longest is 2 (the
    // first two wins), and hints sum to 0 + 1 + 0 + 0 = 1.
    checkPageTexts<640, 480>(
        {text("recordsnetwork"), figure("recordsgames", 4), figure("recordswins", 2),
         figure("recordslosses", 1), figure("recordsdraws", 0), figure("recordsabandoned", 1),
         figure("recordsstreak", 0), figure("recordslongeststreak", 2), figure("recordshints", 1),
         text("backtorecords")},
        "network_figures_640x480", "records_network_figures_640x480");
    // Figures "back" is item 9, then records item 9 opens the list. With four games there is no
    // "next page" item.
    send(MainMenuPage::recordFigures, 9, MenuEvent::activate);
    send(MainMenuPage::records, 9, MenuEvent::activate);
    // Every network game is listed under the network text. Three have seven moves and the quit has
    // two, all taking the plural text.
    const auto game = [&](const char* date, const char* result, int moves) {
        return std::string(date) + gap + text("recordsnetwork") + gap + text(result) + gap +
               std::to_string(moves) + text("recordsmoves");
    };
    checkPageTexts<640, 480>(
        {text("recordsgameslist"), game("2026-12-01 09:03", "recordsquit", 2),
         game("2026-12-01 09:02", "recordslost", 7), game("2026-12-01 09:01", "recordswon", 7),
         game("2026-12-01 09:00", "recordswon", 7), text("backtorecords")},
        "network_games_640x480", "records_network_games_640x480");
    mainMenuLeave();
}

}  // namespace
