// The system's message box as the dialog programs receive it: stand-in scripts named like
// them note their arguments and standard input, so we see which program got which bytes.
// The language texts are ISO-8859-1; zenity and kdialog read UTF-8, while xmessage draws
// with an ISO-8859-1 font once its locale-dependent text mode is switched off.
#include "platform/message_box.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// "Problème" and "Le jeu n'a pas pu être lancé." as the language file holds them.
constexpr const char* caption = "Probl\xe8me";
constexpr const char* text = "Le jeu n'a pas pu \xeatre lanc\xe9.";
constexpr const char* captionUtf8 = "Probl\xc3\xa8me";
constexpr const char* textUtf8 = "Le jeu n'a pas pu \xc3\xaatre lanc\xc3\xa9.";

// Puts a dialog program on an otherwise empty PATH for the life of the object.
class DialogStandIn {
public:
    explicit DialogStandIn(const char* program) : previousPath_(std::getenv("PATH")) {
        // Only xmessage is handed the text on its standard input.
        writeBytes(dir_.path(program), "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > '" +
                                           dir_.path("args") +
                                           "'\ncase \"$0\" in */xmessage) /bin/cat > '" +
                                           dir_.path("input") + "';; esac\n");
        std::filesystem::permissions(dir_.path(program), std::filesystem::perms::owner_all);
        setenv("PATH", dir_.root().c_str(), 1);
    }
    ~DialogStandIn() { setenv("PATH", previousPath_.c_str(), 1); }
    DialogStandIn(const DialogStandIn&) = delete;
    DialogStandIn& operator=(const DialogStandIn&) = delete;

    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::string all = readBytes(dir_.path("args"));
        for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(all.substr(start, end - start));
        return lines;
    }
    std::string input() const { return readBytes(dir_.path("input")); }

private:
    ScratchDir dir_{"orbalon-dialog"};
    std::string previousPath_;
};

TEST(Latin1ToUtf8, EncodesEveryUpperByteInTwoBytes) {
    const struct {
        const char* latin1;
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"plain ASCII ~\x7f", "plain ASCII ~\x7f"},
        {"\x80", "\xc2\x80"},              // the first byte that changes
        {"\xa0\xbf", "\xc2\xa0\xc2\xbf"},  // still in the 0xC2 row
        {"\xc0", "\xc3\x80"},              // the first of the 0xC3 row
        {"\xff", "\xc3\xbf"},              // the last byte
        {"Gr\xfc\xdf Gott", "Gr\xc3\xbc\xc3\x9f Gott"},
        {"\xeatre lanc\xe9", "\xc3\xaatre lanc\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(latin1ToUtf8(c.latin1), c.utf8) << c.latin1;
    EXPECT_EQ(latin1ToUtf8(nullptr), "");
}

TEST(SystemMessage, EachDialogProgramGetsTheTextInTheEncodingItReads) {
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        std::string input;
    } cases[] = {
        {"zenity",
         {"--info", "--no-markup", std::string("--title=") + captionUtf8,
          std::string("--text=") + textUtf8},
         ""},
        {"kdialog", {"--title", captionUtf8, "--msgbox", textUtf8}, ""},
        {"xmessage",
         {"-center", "-title", caption, "-xrm", "*international: false", "-buttons", "OK:0",
          "-default", "OK", "-file", "-"},
         text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        DialogStandIn dialog(c.program);
        showSystemMessage(caption, text);
        EXPECT_EQ(dialog.arguments(), c.arguments);
        EXPECT_EQ(dialog.input(), c.input);
    }
}

}  // namespace
