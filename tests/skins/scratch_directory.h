// A test fixture that runs each test inside a fresh directory of its own, where the test
// writes the data files ("skins", sounds, ...) that the game reads by relative name. The
// directory and everything in it go away after the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

class InScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orbalon_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previous), 0);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    static void writeText(const char* name, const char* text) {
        FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    std::string directory;
    char previous[4096] = {};
};
