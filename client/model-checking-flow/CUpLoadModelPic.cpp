/*
 * Takes local pictures or videos for a model check by click or by drop, and holds both back until
 * the version is finished and its check resource is assigned. The frame's events arrive through an
 * event filter. A click runs signalMouseButtonPress, slotshowTipDialog, signalShowUploadBtnClicked
 * and slotShowUploadBtnClicked in turn, while a drop goes straight to assignCheckResource with the
 * paths it carries. Both routes end in signalFilePathChoose. They share m_modelVersion and
 * m_videos, so the owner sets these before the user acts.
 */
#include "model-checking-flow/CUpLoadModelPic.h"

#include "model-check-results/CheckFlowDialogs.h"
#include "model-checking-flow/CheckFlowResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/DashedBorder.h"
#include "models/ModelTexts.h"

#include "CDialogWithBottom.h"
#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Builds the frame inside m_FrameUploadWidget, which sits in no layout of this page and is placed
// by placeFrame(). The order matters further down: the labels must exist before setUploadKind(),
// and the frame before setFrameLook() and the event filter.
CUpLoadModelPic::CUpLoadModelPic(QWidget *parent)
    : QWidget(parent)
{
    initCheckFlowResources();
    setObjectName(QStringLiteral("CUpLoadModelPic"));
    resize(1056, 516);
    setWindowTitle(QStringLiteral("CUpLoadModelPic"));

    m_FrameUploadWidget = new QWidget(this);
    m_FrameUploadWidget->setObjectName(QStringLiteral("m_FrameUploadWidget"));
    auto *column = new QVBoxLayout(m_FrameUploadWidget);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_headerLabel = new Lumafold::CLabel(m_FrameUploadWidget);
    m_headerLabel->setObjectName(QStringLiteral("label"));
    m_headerLabel->setFixedHeight(39);
    m_headerLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_headerLabel->setStyleSheet(QStringLiteral("background-color: #eeeeee;\nfont-family:\"Microsoft YaHei UI\";\n"
                                                "font-size: 14px;\ncolor: rgba(0,0,0,0.90);\npadding-left:16px;"));
    column->addWidget(m_headerLabel);
    m_UpLoadPicFrame = new QFrame(m_FrameUploadWidget);
    m_UpLoadPicFrame->setObjectName(QStringLiteral("m_UpLoadPicFrame"));
    auto *grid = new QGridLayout(m_UpLoadPicFrame);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // The spacers fill the four side cells of a three by three grid and expand, which keeps the
    // picture and text in the middle cell centred at any size.
    grid->addItem(new QSpacerItem(20, 198, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(190, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 198, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto *content = new QVBoxLayout;
    content->setSpacing(20);
    auto *imageRow = new QHBoxLayout;
    auto *image = new QLabel(m_UpLoadPicFrame);
    image->setObjectName(QStringLiteral("image"));
    image->setFixedSize(23, 23);
    image->setStyleSheet(
        QStringLiteral("QLabel#image\n{\nborder-image: url(:/picture/Resources/picture/addChekModel.png);\n}"));
    imageRow->addStretch(1);
    imageRow->addWidget(image);
    imageRow->addStretch(1);
    content->addLayout(imageRow);
    m_textLabel = new QLabel(m_UpLoadPicFrame);
    m_textLabel->setObjectName(QStringLiteral("label_2"));
    m_textLabel->setFixedHeight(20);
    m_textLabel->setMinimumWidth(565);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;\nfont-size: 14px;\n"
                                              "color: rgba(0,0,0,0.40);\ntext-align: center;\nline-height: 20px;"));
    content->addWidget(m_textLabel);
    grid->addLayout(content, 1, 1);
    column->addWidget(m_UpLoadPicFrame, 1);
    setUploadKind(false);

    m_UpLoadPicFrame->setAcceptDrops(true);
    setFrameLook(false);
    // A plain QFrame has no click signal, so this object watches the frame's mouse, drag and paint
    // events in eventFilter().
    m_UpLoadPicFrame->installEventFilter(this);
    connect(this, &CUpLoadModelPic::signalMouseButtonPress, this, &CUpLoadModelPic::slotshowTipDialog);
    // Qt holds back the resize event of a hidden widget until it is shown, so the holder gets its
    // first geometry here.
    placeFrame();
    connect(this, &CUpLoadModelPic::signalShowUploadBtnClicked, this, &CUpLoadModelPic::slotShowUploadBtnClicked,
            Qt::UniqueConnection);
}

CUpLoadModelPic::~CUpLoadModelPic() = default;

// Switches the texts and, through m_videos, the file types a drop accepts, the requirements shown
// and the kind of file dialog. It may be called again at any time.
void CUpLoadModelPic::setUploadKind(bool videos)
{
    m_videos = videos;
    m_headerLabel->setText(videos ? tr("上传视频") : tr("上传图片"));
    m_textLabel->setText(videos ? tr("点击上传视频") : tr("点击上传图片"));
}

// Keeps a copy. Both the click and the drop read trainState from it, so a version whose training
// has ended since must be set again.
void CUpLoadModelPic::setModelVersion(_ModelVerInfo_ version)
{
    m_modelVersion = version;
}

// The selector names the frame by its object name, so the labels inside keep their own look. The
// neutral colour names are no Qt colours; TransStyleSheetMark has to translate them before the
// sheet is set.
void CUpLoadModelPic::setFrameLook(bool pressed)
{
    const QString look = pressed ? QStringLiteral("QFrame#m_UpLoadPicFrame{background-color:neutral5;}")
                                 : QStringLiteral("QFrame#m_UpLoadPicFrame{background-color:neutral9;}");
    m_UpLoadPicFrame->setStyleSheet(Lumafold::TransStyleSheetMark(look, true));
}

// Leaves 10 pixels above the holder and 8 below: at a page height of 516 it runs from 10 to 508,
// being 498 high.
void CUpLoadModelPic::placeFrame()
{
    m_FrameUploadWidget->setGeometry(0, 10, width(), height() - 18);
}

void CUpLoadModelPic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFrame();
}

// Handles the frame's events on the side and then passes them on, so the frame still gets its
// normal processing. Events of other objects are left alone.
bool CUpLoadModelPic::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_UpLoadPicFrame)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setFrameLook(true);
        break;
    case QEvent::MouseButtonRelease: {
        setFrameLook(false);
        // The frame still receives the release after the pointer was dragged off it. Checking the
        // position lets the user back out of a click that way.
        const QPoint inside = m_UpLoadPicFrame->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPos());
        if (m_UpLoadPicFrame->rect().contains(inside))
            emit signalMouseButtonPress();
        break;
    }
    case QEvent::Enter:
        // The cursor is set on the whole page, and the frame inherits it. Leave must therefore
        // reset it, or the hand would stay over the margins around the frame.
        setCursor(Qt::PointingHandCursor);
        break;
    case QEvent::Leave:
        setCursor(Qt::ArrowCursor);
        break;
    case QEvent::DragEnter:
        // Qt delivers no drop unless the drag was accepted on entry. Anything is accepted here,
        // and the choice of files waits for the drop.
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        break;
    case QEvent::Drop: {
        const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData();
        if (!data || !data->hasUrls())
            break;
        QStringList accepted;
        for (const QUrl &url : data->urls()) {
            // Local files only, with the path as the system gives it.
            const QString path = url.toLocalFile();
            if (path.isEmpty())
                continue;
            // Only the comparison uses lower case: in picture mode "C:/Pics/A.JPG" matches ".jpg"
            // and is handed on with its own spelling. Files that don't fit are left out without a
            // notice, and the rest of the drop goes on.
            const QString lowered = path.toLower();
            const bool fits = m_videos ? lowered.contains(QStringLiteral(".mp4"))
                                       : lowered.contains(QStringLiteral(".png")) || lowered.contains(QStringLiteral(".bmp"))
                                             || lowered.contains(QStringLiteral(".jpg"))
                                             || lowered.contains(QStringLiteral(".jpeg"));
            if (fits)
                accepted << path;
        }
        assignCheckResource(accepted);
        break;
    }
    case QEvent::Paint:
        paintDashedBorder(m_UpLoadPicFrame, QColor(Lumafold::TransStyleSheetMark(QStringLiteral("neutral6"), false)));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The click route. The resource is requested only for a finished version, and the hint and file
// dialog appear only once it is assigned, so nobody picks files in vain.
void CUpLoadModelPic::slotshowTipDialog()
{
    if (m_modelVersion.trainState != TRAIN_STATE_FINISHED) {
        CheckFlowDialogs::showNotice(this, Lumafold::TipModelFailure, tr("错误"),
                                     modeltexts::unfinishedText(m_modelVersion.trainState));
        return;
    }
    if (CheckFlowDialogs::assignCheckResource(this, m_modelVersion, tr("错误"))
        != CheckFlowDialogs::Assignment::Assigned)
        return;
    // The hint runs modally, so the signal that opens the file dialog goes out after it has
    // closed.
    showUploadHintDialog();
    emit signalShowUploadBtnClicked();
}

// The drop route, with the same two conditions as a click but no hint and no file dialog, since
// the files are already known. An empty list ends it before any notice or request, as when nothing
// dropped was of the right type.
void CUpLoadModelPic::assignCheckResource(const QStringList &files)
{
    if (files.isEmpty())
        return;
    if (m_modelVersion.trainState != TRAIN_STATE_FINISHED) {
        CheckFlowDialogs::showNotice(this, Lumafold::TipModelFailure, tr("错误"),
                                     modeltexts::unfinishedText(m_modelVersion.trainState));
        return;
    }
    if (CheckFlowDialogs::assignCheckResource(this, m_modelVersion, tr("错误"))
        == CheckFlowDialogs::Assignment::Assigned)
        emit signalFilePathChoose(files);
}

void CUpLoadModelPic::showUploadHintDialog()
{
    if (!CDataCenter::instance()->IsShowPopup(kUploadHintKey))
        return;
    // m_hintDialog is a QPointer and turns null if the dialog was destroyed elsewhere, so deleting
    // the previous hint here is harmless in either case.
    delete m_hintDialog;
    m_hintDialog = CheckFlowDialogs::buildUploadHint(
        this, tr("图片上传说明"), tr("我知道了,开始上传"),
        m_videos ? CheckFlowDialogs::videoRequirements() : CheckFlowDialogs::pictureRequirements(), kUploadHintKey);
    m_hintDialog->exec();
}

// Last step of the click route; it relies on slotshowTipDialog() having checked the version and
// obtained the resource. An empty choice emits nothing, so receivers of signalFilePathChoose
// always get at least one path.
void CUpLoadModelPic::slotShowUploadBtnClicked()
{
    const QStringList files = CheckFlowDialogs::chooseLocalFiles(this, m_fileChooser, m_videos);
    if (!files.isEmpty())
        emit signalFilePathChoose(files);
}
