// Where the files the game writes for the player go, from the environment's values.
#include "platform/data_home.h"

#include <gtest/gtest.h>

namespace {

// Each case gives whether the game's own data is writable, plus XDG_DATA_HOME and HOME, with
// nullptr for unset; an empty or relative XDG_DATA_HOME falls back to HOME's .local/share, and
// with no usable HOME the bare file name is kept.
TEST(DataHome, FileFollowsWritabilityThenXdgDataHomeThenHome) {
    struct Case {
        const char* what;
        bool writable;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"writable data stays put", true, "/x", "/home/p", "pimbo.prefs"},
        {"XDG_DATA_HOME first", false, "/x/data", "/home/p", "/x/data/orbalon/pimbo.prefs"},
        {"unset XDG_DATA_HOME", false, nullptr, "/home/p",
         "/home/p/.local/share/orbalon/pimbo.prefs"},
        {"empty XDG_DATA_HOME", false, "", "/home/p", "/home/p/.local/share/orbalon/pimbo.prefs"},
        {"relative XDG_DATA_HOME is ignored", false, "data", "/home/p",
         "/home/p/.local/share/orbalon/pimbo.prefs"},
        {"nowhere else to go", false, nullptr, nullptr, "pimbo.prefs"},
        {"empty HOME is nowhere", false, "", "", "pimbo.prefs"},
    };
    // c.what names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(dataHomeFile("pimbo.prefs", c.writable, c.xdgDataHome, c.home), c.expected)
            << c.what;
}

}  // namespace
