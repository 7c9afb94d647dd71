// A language table for one test: the given "text" file written into a scratch directory that
// becomes the current directory while the table is loaded.
#pragma once
#include <string>

class LanguageFixture {
public:
    explicit LanguageFixture(const std::string& textFile);
    ~LanguageFixture();
    bool loaded() const { return loaded_; }

private:
    std::string previousDirectory_;
    std::string directory_;
    bool loaded_ = false;
};
