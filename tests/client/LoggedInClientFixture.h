#pragma once

// A client logged in against a fresh fake platform: the program folder points
// at the fake, the data centre's core is created in it and wired to the
// signal station, and a few data sets of the marking kinds exist, each with
// one stored picture. Tests of the marking screens derive from it.

#include "FakePlatform.h"
#include "ScopedProgramFolder.h"
#include "TarnetCapture.h"

#include "PictureDefine.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LoggedInClientFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in the default account through the core, as the login page does.
    void login();
    // A data set created through the data centre with one 1000 x 500
    // picture stored on the fake; gives that picture's record (dataSetID,
    // fileID, size). shape is the data set's mark shape.
    _DownloadPicInfo_ pictureIn(DATASET_TYPE kind, DATASET_BIRD_TYPE subKind = BIRD_TYPE_ONE_LEVEL,
                                MARKTYPE shape = MARKTYPE_RECT);

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // The data sets every test starts with: detection with rectangles and with
    // quadrilaterals, mixed detection (sub-kind 2), mixed with a tag tree
    // (sub-kind 3) and OCR.
    _DownloadPicInfo_ m_detectionRect;
    _DownloadPicInfo_ m_detectionQuad;
    _DownloadPicInfo_ m_mixedDetection;
    _DownloadPicInfo_ m_mixedTree;
    _DownloadPicInfo_ m_ocr;

    QTemporaryDir m_dir;
    FakePlatform m_fake;
    std::unique_ptr<ScopedProgramFolder> m_programFolder;
    std::unique_ptr<TarnetCapture> m_log;

private:
    int m_dataSetCount = 0;
};
