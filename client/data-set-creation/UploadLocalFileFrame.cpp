/*
 * Lets the user pick one of three upload ways and reports the choice when the upload button is
 * pressed. The button group numbers the ways 1 to 3, a click stores the number in m_uploadType,
 * and uploadData turns it into one of three signals. No file is opened or sent here; the receiver
 * does that. The picture rules are shown as text only and are not checked by this frame.
 */
#include "UploadLocalFileFrame.h"

#include "data-set-creation/CreationResources.h"

#include "CIconDefaultPushButton.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UploadLocalFileFrame::UploadLocalFileFrame(QWidget *parent)
    : QFrame(parent)
{
    initCreationResources();
    setObjectName(QStringLiteral("UploadLocalFileFrame"));
    setStyleSheet(QStringLiteral("QFrame#UploadLocalFileFrame{background-color: qlineargradient(spread:pad, x1:0.3, "
                                 "y1:0, x2:0.3, y2:1, stop:0 rgba(237, 239, 249, 255), stop:0.170455 rgba(255, 255, "
                                 "255, 255));}"));
    auto *wayLabel = new QLabel(QString::fromUtf8("数据集上传方式"), this);
    wayLabel->setGeometry(27, 24, 120, 20);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    struct Way
    {
        const char *text;
        const char *icon;
        int x;
    };
    // Each button is 212 wide, so starting points 228 apart leave gaps of 16 pixels: the first
    // ends at 236 and the second starts at 252.
    const Way ways[] = {{"图片上传", "icon_biaoqian_tuxiang.svg", 24},
                        {"文件夹上传", "icon_biaoqian_wenjiajia.svg", 252},
                        {"压缩包上传", "icon_biaoqian_wenjiajia.svg", 480}};
    // The ids follow the order of the table and uploadData tests them by number, so a reordered
    // table needs the same change there.
    int value = 1;
    for (const Way &way : ways) {
        auto *button = new Lumafold::CIconDefaultPushButton(QString::fromUtf8(way.text), this);
        button->setCheckable(true);
        button->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/") + QLatin1String(way.icon)));
        button->setGeometry(way.x, 60, 212, 47);
        // Style sheets write the namespace separator as two hyphens.
        button->setStyleSheet(QStringLiteral("Lumafold--CPushButton{border: 1px solid #D8DBE6;border-radius: 8px;}"
                                             "Lumafold--CPushButton:checked{border: 2px solid #3569F4;border-radius: "
                                             "8px;}"));
        m_group->addButton(button, value++);
    }
    // Checking a button in code doesn't send idClicked, so m_uploadType must start at 1 to agree
    // with this choice.
    m_group->button(1)->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // In an exclusive group, clicking the checked button again leaves it checked, so the
        // stored id stays the same.
        if (m_group->button(id)->isChecked())
            m_uploadType = id;
    });
    auto *explainLabel = new QLabel(QString::fromUtf8("上传说明"), this);
    explainLabel->setGeometry(27, 128, 120, 20);
    m_explainFrame = new QFrame(this);
    m_explainFrame->setObjectName(QStringLiteral("m_explainFrame"));
    m_explainFrame->setStyleSheet(QStringLiteral("QFrame#m_explainFrame{background-color: #F3F5FC;border-radius:8px;}"));
    m_explainFrame->setGeometry(25, 152, 440, 192);
    m_explainLayout = new QVBoxLayout(m_explainFrame);
    m_explainLayout->setContentsMargins(16, 0, 0, 12);
    m_explainLayout->setSpacing(0);
    // Needs m_explainFrame and m_explainLayout, so it comes after both are built.
    setUploadHint();

    auto *previous = new Lumafold::CPushButton(QString::fromUtf8("上一步"), this);
    previous->setObjectName(QStringLiteral("m_preStepBtn"));
    previous->setGeometry(24, 380, 160, 48);
    connect(previous, &QPushButton::clicked, this, &UploadLocalFileFrame::skipToPrePage);
    auto *upload = new Lumafold::CPrimaryButton(QString::fromUtf8("上传数据"), this);
    upload->setObjectName(QStringLiteral("m_uploadDataBtn"));
    upload->setStyleSheet(QStringLiteral("Lumafold--CPrimaryButton{font-size: 16px;color: #FFFFFF;font-weight: "
                                         "700;border-radius: 8px;}"));
    upload->setGeometry(518, 380, 160, 48);
    connect(upload, &QPushButton::clicked, this, &UploadLocalFileFrame::uploadData);
    auto *cancel = new Lumafold::CPushButton(QString::fromUtf8("取消"), this);
    cancel->setGeometry(694, 380, 160, 48);
    connect(cancel, &QPushButton::clicked, this, &UploadLocalFileFrame::cancelBtnClicked);
}

// Appends the rows and doesn't replace old ones: a second call without clearUploadHint would show
// ten rows instead of five. The rows take at least 100 pixels at 20 each, within the 180 that the
// frame's 192 leave above the bottom margin.
void UploadLocalFileFrame::setUploadHint()
{
    static const char *const kRows[] = {"图片格式：jpg、jpeg、png、bmp", "文件名称：1~100个字符",
                                        "文件名不可以包含特殊符号：$、%、&",
                                        "图片尺寸：32*32 ≤ 图像分辨率 ≤ 4096*4096",
                                        "单张图片大小：≤ 4MB,单次上传图片数量：≤ 1000 张"};
    for (const char *text : kRows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *dot = new QLabel(m_explainFrame);
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(40,46,66,0.80);border-radius:4px;}"));
        auto *label = new QLabel(QString::fromUtf8(text), m_explainFrame);
        label->setFixedHeight(20);
        row->addWidget(dot);
        row->addWidget(label, 1);
        // The outer layout takes ownership of the row, while the labels belong to m_explainFrame.
        m_explainLayout->addLayout(row);
    }
}

// Empties the layout but keeps it, so setUploadHint can fill it again.
void UploadLocalFileFrame::clearUploadHint()
{
    // takeAt hands the item over to the caller and moves the rest up, so index 0 is the next one
    // until null ends the loop.
    while (QLayoutItem *item = m_explainLayout->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                // Deleting the row alone would leave its labels on screen, as their parent is the
                // frame and not the layout.
                delete inner->widget();
                delete inner;
            }
        }
        // Null for a row, since a layout item has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
}

// Sends exactly one signal for ids 1 to 3: with the folder button clicked last, the id is 2 and
// sigUpDirecyory goes out. Other values send nothing.
void UploadLocalFileFrame::uploadData()
{
    if (!m_group)
        return;
    if (m_uploadType == 1)
        emit sigUploadPic();
    else if (m_uploadType == 2)
        emit sigUpDirecyory();
    else if (m_uploadType == 3)
        emit sigUploadZip();
}
