// A test fixture that runs each test inside a fresh directory of its own, where the test
// writes the data files ("skins", sounds, ...) that the game reads by relative name. The
// directory and everything in it go away after the test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/scratch_dir.h"

class InScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = std::make_unique<ScratchDir>("orbalon-data");
        directory = scratch->root();
        inside = std::make_unique<WorkingDirectory>(directory);
    }
    void TearDown() override {
        inside.reset();
        scratch.reset();
    }
    static void writeText(const char* name, const char* text) { writeBytes(name, text); }
    std::string directory;

private:
    std::unique_ptr<ScratchDir> scratch;
    std::unique_ptr<WorkingDirectory> inside;
};
