#pragma once
// A test fixture with a temporary folder for document files.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

class XmlFileTest : public ::testing::Test {
protected:
    // Writes the bytes as a file of the folder; returns its path.
    std::string file(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_.file(name);
        test_support::write_file(path, bytes);
        return path;
    }
    test_support::TempDir dir_;
};
