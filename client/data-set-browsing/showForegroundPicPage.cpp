/*
 * Builds the foreground variant of the scene picture list, with tabs for marked and unmarked
 * pictures and buttons for uploading and marking. A tab change empties the view and tells the
 * owner by signal which kind to show. The mark-file upload goes from the tip dialog through the
 * file chooser to the data center, using the data set and scene last given to setSceneInfo, which
 * therefore has to be called first.
 */
#include "data-set-browsing/showForegroundPicPage.h"

#include "data-set-browsing/BrowsingActions.h"
#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "hub/CDataCenter.h"

#include "CIconTextPushButton.h"
#include "CRadioGroup.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Lumafold;
using BrowsingPaging::iconButton;

showForegroundPicPage::showForegroundPicPage(QWidget *parent)
    : ScenePicListPage(true, parent)
{
    setObjectName(QStringLiteral("showForegroundPicPage"));
    setWindowTitle(QStringLiteral("showForegroundPicPage"));
    resize(875, 512);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 24, 0, 0);
    grid->addLayout(column, 0, 0);
    auto *list = new QVBoxLayout;
    list->setSpacing(12);
    auto *top = new QVBoxLayout;
    top->setSpacing(16);

    auto *tabFrame = new QFrame(this);
    tabFrame->setObjectName(QStringLiteral("m_selectTabFrame"));
    auto *tabRow = new QHBoxLayout(tabFrame);
    tabRow->setSpacing(0);
    tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabs = new CRadioGroup(tabFrame);
    m_tabs->setObjectName(QStringLiteral("m_TableTitleFrame"));
    m_tabs->setFixedSize(400, 32);
    tabRow->addWidget(m_tabs);
    tabRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(tabFrame);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_uploadBtn = iconButton(QStringLiteral("UploadPicbtn"), tr("上传图片"), 96,
                             ":/picture/Resources/picture/common_upload.svg", this);
    m_markBtn = iconButton(QStringLiteral("MarkPicBtn"), tr("标注图片"), 96,
                           ":/picture/Resources/picture/mark_rect_unselect.svg", this);
    m_markFileBtn = iconButton(QStringLiteral("UpLoadMarkFileBtn"), tr("上传标注文件"), 124,
                               ":/picture/Resources/picture/ico_file_upload.svg", this);
    row->addWidget(m_uploadBtn);
    row->addWidget(m_markBtn);
    row->addWidget(m_markFileBtn);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addLayout(row);
    list->addLayout(top);
    column->addLayout(list, 1);
    buildList(list, column);

    // The order of the items fixes the meaning of the index: 0 is marked, 1 is unmarked. The first
    // tab is checked before buttonClicked is connected, so this setup cannot run
    // TableTitleFrameClicked.
    m_tabs->addItem(tr("已标注"));
    m_tabs->addItem(tr("未标注"));
    m_tabs->setCheckedItem(0);
    initList();
    connect(m_uploadBtn, &QPushButton::clicked, this, &showForegroundPicPage::UploadPicBtnClicked);
    connect(m_markBtn, &QPushButton::clicked, this, &showForegroundPicPage::switchToMarkWidget);
    connect(m_tabs, &CRadioGroup::buttonClicked, this, &showForegroundPicPage::TableTitleFrameClicked);
    connect(m_markFileBtn, &QPushButton::clicked, this, &showForegroundPicPage::slotshowMarkFileTipDialog);
}

void showForegroundPicPage::setSceneInfo(int dataSetId, const QString &sceneId)
{
    setDataSetId(dataSetId);
    m_sceneId = sceneId;
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    // Visibility follows the client configuration and is decided again on each call, not once in
    // the constructor.
    m_markFileBtn->setVisible(config.clientEditions);
}

int showForegroundPicPage::checkedItem() const
{
    return m_tabs->checkedItem();
}

void showForegroundPicPage::TableTitleFrameClicked(int Index)
{
    // A click on the tab already handled does nothing, so its pictures are not loaded again.
    // m_markStateTab starts at -1, not 0, so the very first click on tab 0 still goes through.
    if (Index == m_markStateTab)
        return;
    m_markStateTab = Index;
    // Downloads for the old tab are stopped before its pictures are removed. The signals come
    // last, so a receiver finds the view emptied and can start loading the new tab.
    CDataCenter::instance()->stopDownloadPic();
    int start = 0;
    int end = 0;
    // Empties the store and the thumbnails; the range is not needed here.
    reloadPicView(start, end);
    resetShowPicnumer();
    if (Index != 0)
        emit switchToNoMarkedForePic();
    else
        emit switchToAlreadyMarkedForePic();
}

void showForegroundPicPage::slotshowMarkFileTipDialog()
{
    // The text stays empty for application types other than 8; the tip is opened all the same. The
    // upload starts only from the callback handed over here.
    QString content;
    if (CDataCenter::instance()->getApplicationType() == 8)
        content = QString::fromUtf8("上传要求:\n1、进行模型训练前，要保证场景集下的已标注图片不少于40张;\n"
                                    "2、标注文件存储路径：图片文件夹/Result/json格式文件。");
    BrowsingActions::showMarkFileTip(this, content, [this]() { slotUploadMarkFileBtnClicked(); });
}

void showForegroundPicPage::slotUploadMarkFileBtnClicked()
{
    // A chooser set through setFileChooser replaces the file dialog. An empty path means that
    // nothing was chosen and ends the upload without a message.
    const QString path = m_chooser ? m_chooser()
                                   : QFileDialog::getOpenFileName(this, tr("选择标注文件"), QString(),
                                                                  QStringLiteral("*.json *.JSON"));
    if (path.isEmpty())
        return;
    DataSetVerInfo record;
    // Without a record for the current data set there is nothing to upload to, and the method ends
    // silently.
    if (!CDataCenter::instance()->getDataSetByID(dataSetId(), record))
        return;
    std::string error;
    // On failure the error text is shown and the page stays as it is. Only a successful call
    // clears the tips and sends the user back to the primary widget.
    if (!CDataCenter::instance()->uploadContrastPictMark(record, m_sceneId.toStdString(), path.toStdString(), error)) {
        showErrInfo(QString::fromStdString(error));
        return;
    }
    clearTipsView();
    emit signalReturnToPrimaryWidget();
    showSuccInfo(tr("标注文件上传成功，图片开始上传..."));
}
