/*
 * Lets the user mark an existing data set in the external tool and upload the resulting annotation
 * file. showSet loads the record into m_dataSet, and every later step works on that copy. The mark
 * button leads through the hand-off object to openMarkTool, which collects the tags and starts the
 * tool; the path the core reports comes back through saveMarkFilePath. Finishing uploads that
 * path, clears the page and then signals the return, while cancelling clears and returns without
 * an upload.
 */
#include "ManualMarkWidget.h"

#include "CMarkFileView.h"
#include "CMarkToolHandOff.h"

#include "hub/CDataCenter.h"

#include "CLabel.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "Tarnet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

ManualMarkWidget::ManualMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(898, 465);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(40, 40, 40, 24);
    m_markView = new CMarkFileView(CMarkFileView::CaptionHeading, QString(), body);
    bodyLayout->addWidget(m_markView);
    column->addWidget(body, 1);
    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("BottomFrame"));
    bottom->setFixedHeight(49);
    bottom->setStyleSheet(QStringLiteral("QFrame#BottomFrame{border:none;border-top:1px solid rgba(0,0,0,0.12);}"));
    auto *bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    m_saveBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("完成"), bottom);
    m_saveBtn->setObjectName(QStringLiteral("saveBtn"));
    m_cancelBtn = new Lumafold::CPushButton(QString::fromUtf8("取消"), bottom);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_saveBtn->setFixedSize(96, 32);
    m_cancelBtn->setFixedSize(96, 32);
    bar->addStretch();
    bar->addWidget(m_saveBtn);
    bar->addWidget(m_cancelBtn);
    bar->addStretch();
    column->addWidget(bottom);
    // The hand-off works on the view's path frame and error label, so the view must be built
    // first.
    m_handOff = new CMarkToolHandOff(this, m_markView->pathFrame(), m_markView->errorLabel());
    m_handOff->setToastAnchor(nullptr, 14);
    initConnections();
}

void ManualMarkWidget::initConnections()
{
    m_core = CDataCenter::instance()->getCore();
    // The connection is queued, so the path is handled later from this widget's event loop and not
    // inside the core's emit. Without a core the page still works but receives no reported path.
    if (m_core)
        connect(m_core, &TalveroCore::MarkFilePathSignal, this, &ManualMarkWidget::saveMarkFilePath,
                Qt::QueuedConnection);
    connect(m_markView->markButton(), &QPushButton::clicked, this, &ManualMarkWidget::slotsMarkBtnClicked);
    connect(m_saveBtn, &QPushButton::clicked, this, &ManualMarkWidget::slotUploadMarkFileBtnClicked);
    connect(m_cancelBtn, &QPushButton::clicked, this, &ManualMarkWidget::slotReturnBtn);
}

// Path, record and hand-off state are dropped together, so a path that belongs to one data set
// can't be uploaded into the next.
void ManualMarkWidget::resetPage()
{
    m_markView->clearPath();
    m_dataSet = _DataSetVerInfo_();
    m_handOff->forget();
}

void ManualMarkWidget::showSet(int setid)
{
    // The reset comes before the lookup: if the lookup fails, the page keeps an empty record and
    // not the previous data set.
    resetPage();
    _DataSetVerInfo_ record;
    if (CDataCenter::instance()->getDataSetByID(setid, record)) {
        m_dataSet = record;
    } else {
        TARNET_LOG(TARNET_ERROR, "TalveroUI", "[%s line=%d]  can not get dataset setid= %d", "ManualMarkWidget::showSet",
                   __LINE__, setid);
        showErrInfo(QString::fromUtf8("获取数据集失败"));
    }
    // The tip depends on the application type: 10 pictures for each tag with OCR, 40 with the
    // others.
    const bool ocr = CDataCenter::instance()->getApplicationType() == APPLICATION_OCR;
    m_markView->firstTipLabel()->SetText(QString::fromUtf8("进行模型训练前，要保证每个标签下的图片\n%1")
                                             .arg(QString::fromUtf8(ocr ? "不少于10张" : "不少于40张")));
}

void ManualMarkWidget::showSucInfo(QString msg)
{
    m_handOff->showSuccess(msg);
}

void ManualMarkWidget::showSucInfo()
{
    showSucInfo(QString::fromUtf8("保存成功"));
}

void ManualMarkWidget::showErrInfo(QString Errrmsg)
{
    m_handOff->showFailure(Errrmsg);
}

void ManualMarkWidget::saveMarkFilePath(QString qstrFilePath)
{
    // The id of the set on show goes along with the path, so the hand-off knows which record the
    // page holds at this moment.
    m_handOff->takeReportedPath(qstrFilePath, m_dataSet.dataSetID);
}

void ManualMarkWidget::slotsMarkBtnClicked()
{
    slotsManualTypeChoosed();
}

void ManualMarkWidget::slotsManualTypeChoosed()
{
    // The tool is not opened here: openMarkTool is handed over as a callback that receives the
    // chosen shape.
    m_handOff->startWithChosenShape(m_dataSet, [this](MARKTYPE shape) { openMarkTool(shape); });
}

void ManualMarkWidget::openMarkTool(MARKTYPE shape)
{
    // Asked before the tags are read, so a refused start does no further work.
    if (m_handOff->refuseWhileToolRuns())
        return;
    CDataCenter *center = CDataCenter::instance();
    _DataSetTagInfo_ tags;
    switch (center->getApplicationType()) {
    case APPLICATION_BLEND:
        // The tool marks the no-target tag of a mixed set too.
        center->getBlendDataSetTag(m_dataSet, tags, false);
        break;
    case APPLICATION_DETECTION:
        center->getDataSetTag(m_dataSet, tags, false);
        break;
    case APPLICATION_OCR:
        // OCR needs no tag list, only the set type.
        tags.dataSetType = DATASET_OCR;
        break;
    default:
        // Other application types have no marking here, so nothing is started.
        return;
    }
    m_handOff->configureAndStart(tags, shape, m_dataSet.dataSetID);
}

void ManualMarkWidget::slotUploadMarkFileBtnClicked()
{
    QString path;
    if (!m_handOff->takePath(path))
        return;
    if (m_dataSet.dataSetID < 0) {
        // A page whose data set could not be read has nothing to upload into.
        showErrInfo(QString::fromUtf8("获取数据集失败"));
        return;
    }
    // A failed upload returns before the reset, so path and record stay and the user can try
    // again.
    if (!m_handOff->upload(m_dataSet, path))
        return;
    // The page is cleared before the signal goes out: a receiver that calls showSet at once would
    // otherwise have its new record wiped by a later reset.
    resetPage();
    emit signalReturnToPrimaryWidget();
    showSucInfo(QString::fromUtf8("标注文件上传成功，图片开始上传..."));
}

void ManualMarkWidget::slotReturnBtn()
{
    resetPage();
    emit signalReturnToPreviousWidget();
}
