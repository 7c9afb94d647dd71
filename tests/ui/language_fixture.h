// A language table for one test, loaded from the given "text" file written into a scratch
// directory; the current directory is unchanged afterwards. Freed when the fixture ends.
#pragma once
#include <string>

class LanguageFixture {
public:
    explicit LanguageFixture(const std::string& textFile);
    ~LanguageFixture();
    bool loaded() const { return loaded_; }

private:
    std::string directory_;
    bool loaded_ = false;
};
