#include "tests/ui/language_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>

#include "foundation/text_table.h"

LanguageFixture::LanguageFixture(const std::string& textFile) {
    char pattern[] = "/tmp/orbalon_ui_text_XXXXXX";
    if (!mkdtemp(pattern)) return;
    directory_ = pattern;
    FILE* file = std::fopen((directory_ + "/text").c_str(), "wb");
    if (!file) return;
    std::fwrite(textFile.data(), 1, textFile.size(), file);
    std::fclose(file);
    // The table reads "text" from the current directory, whole, at load time.
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous) || chdir(directory_.c_str()) != 0) return;
    loaded_ = textTableLoad("english");
    if (chdir(previous) != 0) loaded_ = false;
}

LanguageFixture::~LanguageFixture() {
    textTableFree();
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}
