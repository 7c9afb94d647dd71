#include "tests/ui/language_fixture.h"

#include "foundation/text_table.h"

LanguageFixture::LanguageFixture(const std::string& textFile) {
    writeBytes(directory_.path("text"), textFile);
    // The table reads "text" from the current directory, whole, at load time.
    WorkingDirectory inside(directory_.root());
    loaded_ = textTableLoad("english");
}

LanguageFixture::~LanguageFixture() { textTableFree(); }
