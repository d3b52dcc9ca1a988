#pragma once

#include "Tarnet.h"
#include "transport/CPublicData.h"

#include <QString>

#include <string>

// Points the configuration store, and with it the facade, and the log at a
// temporary program folder for the life of the object; the previous folders
// come back at its end.
class ScopedProgramFolder
{
public:
    explicit ScopedProgramFolder(const QString &folder)
        : m_previousModulePath(CPublicData::getInstance()->getModulePath())
        , m_previousLogFolder(tarnetLogFolder())
    {
        CPublicData::getInstance()->setModulePath(folder.toStdString());
        tarnetSetLogFolder((folder + QStringLiteral("/log")).toStdString());
    }
    ~ScopedProgramFolder()
    {
        CPublicData::getInstance()->setModulePath(m_previousModulePath);
        tarnetSetLogFolder(m_previousLogFolder);
    }
    ScopedProgramFolder(const ScopedProgramFolder &) = delete;
    ScopedProgramFolder &operator=(const ScopedProgramFolder &) = delete;

private:
    std::string m_previousModulePath;
    std::string m_previousLogFolder;
};
