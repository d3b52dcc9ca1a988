#pragma once

// The picture page of a data set stored on the fake, opened through the
// workspace, with results delivered straight into the page.

#include "DataSetWorkspaceFixture.h"

#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"

#include "PictureDefine.h"

#include <QString>
#include <QTest>

#include <string>

inline DownloadPicInfo named(int picID, const QString &path = QString())
{
    DownloadPicInfo record;
    record.PicID = picID;
    record.imgName = "p" + std::to_string(picID) + ".jpg";
    record.localPath = path.toStdString();
    return record;
}

class PicturePage : public DataSetWorkspaceFixture
{
protected:
    // The page sees only the records a test delivers: the fake's files cannot
    // download here, and would otherwise come too, flagged as such.
    PicturePage() { BrowsingPaging::setListFailures(false); }
    ~PicturePage() override { BrowsingPaging::setListFailures(true); }

    viewDataSetPgae *openSet(int application, DATASET_TYPE type, int files,
                             DATASET_BIRD_TYPE bird = BIRD_TYPE_ONE_LEVEL)
    {
        const int id = addDataSet("pics", type, type == DATASET_OCR ? BIRD_TYPE_NONE : bird, 0, files);
        for (int i = 0; i < files; ++i)
            addFile(id, 2);
        open(application);
        m_id = id;
        DataSetVerInfo record;
        EXPECT_TRUE(WaitKnown(id, record));
        // Built on its first use, as a route would build it.
        auto *page = static_cast<viewDataSetPgae *>(m_workspace->ensurePage(CPrimaryWidget::PagePictures));
        page->show();
        return page;
    }

    bool WaitKnown(int id, DataSetVerInfo &record)
    {
        return QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(id, record); }, 5000);
    }

    DownloadPicInfo result(const viewDataSetPgae *page, int picID, int total = 57) const
    {
        DownloadPicInfo record = named(picID);
        record.dataSetID = m_id;
        record.taskId = page->taskId();
        record.total = total;
        return record;
    }

    // Straight into the page, ahead of anything the core itself delivers.
    void deliver(viewDataSetPgae *page, DownloadPicInfo record) { page->slotdownloadPicRes(record); }

    int m_id = 0;
};

