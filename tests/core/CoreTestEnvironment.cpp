// Keeps the core's log files and configuration of the whole test run inside a
// temporary folder.
#include "Tarnet.h"
#include "transport/CPublicData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CoreTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        tarnetSetLogFolder(m_folder.filePath(QStringLiteral("log")).toStdString());
        CPublicData::getInstance()->setModulePath(m_folder.path().toStdString());
    }

    void TearDown() override { tarnetSetLogFolder(std::string()); }

private:
    QTemporaryDir m_folder;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);

} // namespace
