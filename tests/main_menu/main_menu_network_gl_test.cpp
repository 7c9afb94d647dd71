// The main menu's network pages in a real window, inside a network namespace of their own: the
// host page waits on the game's port and shows it, a peer played by hand over loopback joins
// and the game is set up with the host as player 1; the join page's field holds the address
// kept in the preferences, and connecting to it sets up a game as player 2 and keeps the
// address for next time; cancelling gives the port back.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/text_table.h"
#include "game/network_session.h"
#include "platform/data_home.h"
#include "screens/main_menu.h"
#include "shell/settings.h"
#include "tests/main_menu/menu_window.h"
#include "tests/main_menu/stand_ins.h"
#include "tests/support/scratch_dir.h"
#include "ui/menu.h"

namespace {

constexpr int kMostFrames = 2000;

void setPreference(char** field, const char* value) {
    memoryRelease(*field);
    *field = value ? memoryCopyText(value) : nullptr;
}

// The item of the shown page whose text is the key's, -1 when none is.
int32_t itemOf(MainMenuPage page, const char* key) {
    const Menu* menu = mainMenuPageMenu(page);
    for (int32_t i = 0; i < menuItemCount(menu); i++) {
        const MenuItem* item = menuItemAt(menu, i);
        if (item->text && std::string(item->text) == getText(key)) return i;
    }
    return -1;
}

std::vector<std::string> pageTexts(MainMenuPage page) {
    std::vector<std::string> texts;
    const Menu* menu = mainMenuPageMenu(page);
    for (int32_t i = 0; i < menuItemCount(menu); i++)
        texts.push_back(menuItemAt(menu, i)->text ? menuItemAt(menu, i)->text : "<field>");
    return texts;
}

// Lines read from a socket as they come, without waiting.
struct LineSocket {
    int fd = -1;
    std::string pending;
    ~LineSocket() {
        if (fd >= 0) close(fd);
    }
    bool hasLine(const std::string& line) {
        char buffer[512];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            pending.append(buffer, size_t(n));
        return pending.find(line + "\n") != std::string::npos;
    }
    void send(const std::string& text) {
        ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
    }
};

// The name the game greets with: the login name, as the menu gives it.
std::string localName() {
    const char* user = std::getenv("USER");
    char cut[kNetNameCapacity + 1];
    cutPlayerName(user && *user ? user : "Orbalon", cut);
    return cut;
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

class NetworkPagesTest : public MenuWindowTest<640, 480> {
protected:
    void SetUp() override {
        MenuWindowTest::SetUp();
        standIns = StandInCalls{};
        setPreference(&appSettings.localport, nullptr);
        setPreference(&appSettings.serveraddress, nullptr);
        setPreference(&appSettings.distantport, nullptr);
    }
    void TearDown() override {
        mainMenuLeave();
        netSessionLeave();
    }
    // Frames of the menu until it wants another screen or done() holds.
    template <typename Done>
    ScreenId framesUntil(Done done) {
        ScreenId wanted = ScreenId::mainMenu;
        for (int i = 0; i < kMostFrames && wanted == ScreenId::mainMenu && !done(); i++) {
            wanted = mainMenuUpdate();
            usleep(1000);
        }
        return wanted;
    }
};

TEST_F(NetworkPagesTest, TheHostWaitsOnTheGamesPortAndPlaysFirst) {
    ASSERT_TRUE(mainMenuEnter());
    ASSERT_TRUE(activateMenuItem(MainMenuPage::main, 1));
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::twoPlayers);
    ASSERT_TRUE(
        activateMenuItem(MainMenuPage::twoPlayers, itemOf(MainMenuPage::twoPlayers, "hostgame")));
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::host);
    // Loopback alone in this namespace: no address to show but the port.
    EXPECT_EQ(
        pageTexts(MainMenuPage::host),
        (std::vector<std::string>{getText("hostwaiting"), getText("hostnoaddress"),
                                  getText("hostport") + std::string("28764"), getText("cancel")}));
    LineSocket peer;
    peer.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(kNetDefaultPort);
    ASSERT_EQ(connect(peer.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    framesUntil([&] { return peer.hasLine("ORBALON-NET 1 " + localName()); });
    ASSERT_TRUE(peer.hasLine("ORBALON-NET 1 " + localName()));
    peer.send("ORBALON-NET 1 Guest\n");
    EXPECT_EQ(framesUntil([] { return false; }), ScreenId::game);
    // The start goes out with the next poll, the game screen's first.
    const std::string start = "start 1 1 " + std::string(netSessionMatch().token);
    for (int i = 0; i < kMostFrames && !peer.hasLine(start); i++) netSessionPoll();
    EXPECT_TRUE(peer.hasLine(start));
    EXPECT_EQ(standIns.networkPlayer, 1);
    EXPECT_STREQ(netSessionMatch().peerName, "Guest");
}

TEST_F(NetworkPagesTest, CancellingTheHostGivesThePortBack) {
    ASSERT_TRUE(mainMenuEnter());
    ASSERT_TRUE(activateMenuItem(MainMenuPage::main, 1));
    ASSERT_TRUE(
        activateMenuItem(MainMenuPage::twoPlayers, itemOf(MainMenuPage::twoPlayers, "hostgame")));
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::host);
    ASSERT_TRUE(activateMenuItem(MainMenuPage::host, itemOf(MainMenuPage::host, "cancel")));
    EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::twoPlayers);
    EXPECT_EQ(netSessionState(), NetSessionState::idle);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(kNetDefaultPort);
    EXPECT_NE(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << "the game still listens";
    close(fd);
}

TEST_F(NetworkPagesTest, TheJoinPageConnectsToTheKeptAddressAndKeepsIt) {
    // A host played by hand on a port of its own.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address = loopback(0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));
    setPreference(&appSettings.serveraddress, "127.0.0.1");
    setPreference(&appSettings.distantport, port.c_str());

    ASSERT_TRUE(mainMenuEnter());
    ASSERT_TRUE(activateMenuItem(MainMenuPage::main, 1));
    ASSERT_TRUE(
        activateMenuItem(MainMenuPage::twoPlayers, itemOf(MainMenuPage::twoPlayers, "joingame")));
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::join);
    const std::vector<std::string> texts = pageTexts(MainMenuPage::join);
    EXPECT_EQ(texts, (std::vector<std::string>{getText("joinfound"), getText("joinnone"),
                                               getText("joinaddress"), "<field>",
                                               getText("joinconnect"), getText("backtomenu")}));
    ASSERT_TRUE(activateMenuItem(MainMenuPage::join, itemOf(MainMenuPage::join, "joinconnect")));
    ASSERT_EQ(mainMenuCurrentPage(), MainMenuPage::connecting);
    EXPECT_EQ(pageTexts(MainMenuPage::connecting)[0],
              getText("joinconnecting") + std::string("127.0.0.1 ") + port);

    LineSocket hostSide;
    framesUntil([&] { return (hostSide.fd = accept(listener, nullptr, nullptr)) >= 0; });
    ASSERT_GE(hostSide.fd, 0);
    framesUntil([&] { return hostSide.hasLine("ORBALON-NET 1 " + localName()); });
    ASSERT_TRUE(hostSide.hasLine("ORBALON-NET 1 " + localName()));
    hostSide.send("ORBALON-NET 1 Host\nstart 1 1 0123456789abcdef\n");
    EXPECT_EQ(framesUntil([] { return false; }), ScreenId::game);
    EXPECT_EQ(standIns.networkPlayer, 2);
    EXPECT_STREQ(appSettings.serveraddress, "127.0.0.1");
    EXPECT_STREQ(appSettings.distantport, port.c_str());
    // The match's token is kept for a game started again after a crash, and only while the
    // match lasts.
    const std::string kept = dataHomeFileForReading(kNetRejoinFile);
    EXPECT_EQ(readBytes(kept), "0123456789abcdef\n");
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    netSessionLeave();
    EXPECT_NE(access(kept.c_str(), F_OK), 0);
    close(listener);
}

}  // namespace
