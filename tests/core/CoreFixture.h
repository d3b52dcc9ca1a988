#pragma once

#include "FakePlatform.h"
#include "TarnetCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fresh program folder whose "VAVare.dll" points at a running fake
// platform; the core's store is loaded from it and holds no token. Tests of
// every core area derive from it.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Program folder, ending with "/".
    std::string folder() const { return m_folder.path().toStdString() + "/"; }
    std::string userFile() const { return folder() + "local/VUzevir.dll"; }
    // Logs in the default account through the core (the whole web login).
    void login();
    // Writes one key of "local/VUzevir.dll".
    void setUserValue(const std::string& key, const std::string& value);

    QTemporaryDir m_folder;
    std::string m_previousFolder;
    FakePlatform m_fake;
    std::unique_ptr<TarnetCapture> m_log;
};
