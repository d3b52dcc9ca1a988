#pragma once

// Small file helpers shared by the annotation file tests.

#include "CalibInfoFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

inline std::string readBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

inline std::string fixture(const std::string &name)
{
    return readBytes(std::string(BRANNOCK_TEST_DATA) + "/" + name);
}

// Replaces the first occurrence of `from`; fails the test when it is absent,
// so an edit of a fixture cannot silently miss.
inline std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class AnnotationFileFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const std::string &name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

    // The JSON text the library writes for a tree; equal texts mean equal
    // trees (the writer renders every persisted member).
    std::string jsonOf(const Brannock::clsCalibInfo &calibInfo)
    {
        const std::string file = path("compare.json");
        EXPECT_TRUE(WriteCalibInfoToLocal(file.c_str(), &calibInfo, 0));
        return readBytes(file);
    }

    QTemporaryDir m_dir;
};
