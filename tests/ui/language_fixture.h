// A language table for one test, loaded from the given "text" file written into a scratch
// directory; the current directory is unchanged afterwards. Freed when the fixture ends.
#pragma once
#include <string>

#include "tests/support/scratch_dir.h"

class LanguageFixture {
public:
    explicit LanguageFixture(const std::string& textFile);
    ~LanguageFixture();
    bool loaded() const { return loaded_; }

private:
    ScratchDir directory_{"orbalon-ui-text"};
    bool loaded_ = false;
};
