#pragma once

#include "FakeDemoData.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

// The demo's platform on `fake`: the demo's records copied into `data` (the
// fake writes them back there), its pictures and videos served from the
// demo's media. Null with the reason in error when it cannot start.
inline std::unique_ptr<FakeObjectStorage> startDemoPlatform(FakePlatform &fake, const QTemporaryDir &data,
                                                            std::string *error)
{
    if (!data.isValid()) {
        *error = "no folder for the demo's records";
        return nullptr;
    }
    if (!QFile::copy(QStringLiteral(TALVERO_SOURCE_DIR "/fake-platform/demo/records.json"),
                     data.filePath(QStringLiteral("records.json")))) {
        *error = "the demo's records could not be copied";
        return nullptr;
    }
    FakeDemoData::Options options;
    options.dataFolder = data.path().toStdString();
    options.kolvexProgram = TALVERO_BIN_DIR "/Kolvex/Kolvex";
    return FakeDemoData::start(fake, options, error);
}
