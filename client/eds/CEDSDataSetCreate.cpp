/*
 * Collects a name, a zip package and an optional document, then creates a data set and starts its
 * uploads. A click or drop on either frame passes through eventFilter, whose signals lead to
 * saveFilePath or saveDocFilePath; these keep the paths that saveContent reads. The save hands
 * ZipUploadStarter a work step and an answer step that share one SaveOutcome, and saveAnswered
 * turns it into messages. A data set that was created while its pictures were refused stays in
 * m_created, so the next save under the same name uploads into it. m_saving holds off a second
 * save until the first ends.
 */
#include "eds/CEDSDataSetCreate.h"

#include "eds/EdsResources.h"

#include "data-set-creation/CreationForm.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/DashedBorder.h"

#include "TalveroCore.h"

#include "CLabel.h"
#include "CLineEdit.h"
#include "CLinkButton.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CUpLoadFrame.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSaveFile>
#include <QSpacerItem>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// A relative path, resolved against the working directory of the process, not the folder of the
// program.
const char kTemplateSource[] = "./doc/moban.doc";

// Builds a rule for one frame by its object name, so the colour does not spread to the labels
// inside it. TransStyleSheetMark then replaces the colour token, such as neutral9.
QString dropFrameStyle(const QString &name, const char *token)
{
    return Lumafold::TransStyleSheetMark(
        QStringLiteral("QFrame#%1{background-color:%2;}").arg(name, QString::fromLatin1(token)), true);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-family:Microsoft YaHei UI;font-size:14px;color:rgba(0,0,0,0.90);"));
    return label;
}

QLabel *requiredMark(const QString &name, const QString &text, QWidget *parent)
{
    auto *mark = new QLabel(text, parent);
    mark->setObjectName(name);
    mark->setStyleSheet(QStringLiteral("font-size:12px;color:#FE5332;"));
    return mark;
}

QLabel *note(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("font-size:14px;color:rgba(0,0,0,0.40);"));
    return label;
}

Lumafold::CLabel *tipsLabel(const QString &name, int height, QWidget *parent)
{
    auto *label = new Lumafold::CLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(250, height);
    label->setContentsMargins(4, 0, 0, 0);
    return label;
}

// Copies `source` over `target` through a temporary file in the target's
// folder, so that a failed copy leaves the target as it was.
bool copyOver(const QString &source, const QString &target, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    // Copies in blocks of 65536 bytes: a file of 150000 bytes takes reads of 65536, 65536 and
    // 18928, then a read of 0 that ends the loop. A negative count is a read error.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        // A short write counts as a failure; going on would leave a gap in the copy.
        if (out.write(buffer, n) != n) {
            error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // Only here does the copy take the target's place; until then an existing target keeps its old
    // content.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

// The order matters: initPage and initUploadView use the widgets that buildForm makes.
CEDSDataSetCreate::CEDSDataSetCreate(QWidget *parent)
    : QWidget(parent)
{
    initEdsResources();
    buildForm();
    initPage();
    initUploadView();
}

// Gives the part after the last slash: C:/data/birds.zip gives birds.zip. A path without a slash
// gives an empty name, as does one that ends in a slash.
QString CEDSDataSetCreate::getFileName(const QString &path)
{
    if (!path.contains(QLatin1Char('/')))
        return QString();
    return path.split(QLatin1Char('/')).last();
}

void CEDSDataSetCreate::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CEDSDataSetCreate"));
    resize(995, 514);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#scrollAreaWidgetContents{background-color:#ffffff;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);

    auto row = [content](QWidget *label, QWidget *mark) {
        auto *line = new QHBoxLayout;
        line->setSpacing(2);
        line->addWidget(label);
        line->addWidget(mark);
        line->addStretch(1);
        return line;
    };

    column->addLayout(row(caption(tr("数据集名称"), content), requiredMark(QStringLiteral("m_DataGetSlogan"),
                                                                            QStringLiteral("*"), content)));
    m_modelName = new Lumafold::CLineEdit(content);
    m_modelName->setObjectName(QStringLiteral("modelName"));
    m_modelName->setFixedSize(250, 32);
    column->addWidget(m_modelName);
    m_tips1 = tipsLabel(QStringLiteral("TipsLabel_1"), 16, content);
    column->addWidget(m_tips1);

    // Makes one file picker: the returned outer frame is what the page shows or hides, while inner
    // hands back the 120 by 120 square that takes clicks and drops. The outer stretch keeps that
    // square at the left of the row.
    auto dropFrame = [content](const QString &outerName, const QString &frameName, const QString &imageName,
                               const QString &labelName, const QString &text, QFrame *&inner) {
        auto *choose = new QFrame(content);
        choose->setObjectName(outerName);
        auto *chooseLayout = new QHBoxLayout(choose);
        chooseLayout->setContentsMargins(0, 0, 0, 0);
        inner = new QFrame(choose);
        inner->setObjectName(frameName);
        inner->setFixedSize(120, 120);
        auto *innerLayout = new QVBoxLayout(inner);
        innerLayout->setAlignment(Qt::AlignCenter);
        auto *image = new QLabel(inner);
        image->setObjectName(imageName);
        image->setFixedSize(24, 24);
        image->setScaledContents(true);
        image->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/addChekModel.png")));
        innerLayout->addWidget(image, 0, Qt::AlignHCenter);
        auto *label = new QLabel(text, inner);
        label->setObjectName(labelName);
        label->setAlignment(Qt::AlignCenter);
        innerLayout->addWidget(label, 0, Qt::AlignHCenter);
        chooseLayout->addWidget(inner);
        chooseLayout->addStretch(1);
        return choose;
    };

    column->addLayout(row(caption(tr("上传压缩包文件 "), content),
                          requiredMark(QStringLiteral("m_DataGetSlogan_3"), QStringLiteral("*"), content)));
    m_chooseFrame = dropFrame(QStringLiteral("ChooseFileFrame"), QStringLiteral("m_UpLoadPicFrame"),
                              QStringLiteral("image"), QStringLiteral("label_2"), tr("上传压缩包"), m_picDropFrame);
    column->addWidget(m_chooseFrame);
    // Takes the place of the picker above: both sit in the column, and once a file is chosen the
    // picker is hidden and this row shown.
    m_uploadFrame = new Lumafold::CUpLoadFrame(content);
    m_uploadFrame->setObjectName(QStringLiteral("Uploadframe"));
    m_uploadFrame->setFixedSize(250, 38);
    m_uploadFrame->setFrameShape(QFrame::StyledPanel);
    m_uploadFrame->setFrameShadow(QFrame::Raised);
    column->addWidget(m_uploadFrame);
    column->addWidget(note(QStringLiteral("label_4"), tr("仅支持zip格式"), content));
    m_tips2 = tipsLabel(QStringLiteral("TipsLabel_2"), 20, content);
    column->addWidget(m_tips2);

    // The mark is empty here because the document is optional: saveContent does not ask for one.
    column->addLayout(row(caption(tr("标注说明文件 "), content),
                          requiredMark(QStringLiteral("m_DataGetSlogan_4"), QString(), content)));
    m_chooseFrame2 = dropFrame(QStringLiteral("ChooseFileFrame_2"), QStringLiteral("m_UpLoadFileFrame"),
                               QStringLiteral("image_2"), QStringLiteral("label_8"), tr("上传"), m_docDropFrame);
    column->addWidget(m_chooseFrame2);
    m_uploadFrame2 = new Lumafold::CUpLoadFrame(content);
    m_uploadFrame2->setObjectName(QStringLiteral("Uploadframe_2"));
    m_uploadFrame2->setFixedSize(250, 38);
    m_uploadFrame2->setFrameShape(QFrame::StyledPanel);
    m_uploadFrame2->setFrameShadow(QFrame::Raised);
    column->addWidget(m_uploadFrame2);
    column->addWidget(note(QStringLiteral("label_9"), tr("支持文档格式为doc、docx"), content));
    m_tips3 = tipsLabel(QStringLiteral("TipsLabel_3"), 20, content);
    column->addWidget(m_tips3);
    m_templateBtn = new Lumafold::CLinkButton(tr("下载模板"), content);
    m_templateBtn->setObjectName(QStringLiteral("downLoadTemplateDocBtn"));
    m_templateBtn->setFixedSize(75, 32);
    column->addWidget(m_templateBtn);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_confirmBtn = new Lumafold::CPrimaryButton(tr("完成"), content);
    m_confirmBtn->setObjectName(QStringLiteral("confirmBtn"));
    m_confirmBtn->setFixedSize(96, 32);
    m_cancelBtn = new Lumafold::CPushButton(tr("取消"), content);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelBtn->setFixedSize(96, 32);
    buttons->addWidget(m_confirmBtn);
    buttons->addWidget(m_cancelBtn);
    buttons->addStretch(1);
    column->addSpacing(16);
    column->addLayout(buttons);
    column->addStretch(1);
    m_scrollArea->setWidget(content);
    outer->addWidget(m_scrollArea, 1);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("m_PicContentFrame"));
    panel->setMaximumWidth(537);
    panel->setStyleSheet(QStringLiteral(
        "QFrame#m_PicContentFrame{border:none;border-left:1px solid rgba(0,0,0,0.12);background-color:#ffffff;}"));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(24, 24, 24, 24);
    auto *heading = new QHBoxLayout;
    auto *info = new Lumafold::CLabel(panel);
    info->setObjectName(QStringLiteral("label_5"));
    info->setFixedSize(24, 24);
    info->setScaledContents(true);
    info->setPixmap(QIcon(QStringLiteral(":/picture/Resources/picture/common_info.svg")).pixmap(24, 24));
    auto *headingText = new QLabel(tr("图片上传说明"), panel);
    headingText->setObjectName(QStringLiteral("label_6"));
    headingText->setFixedSize(100, 24);
    heading->addWidget(info);
    heading->addWidget(headingText);
    heading->addStretch(1);
    panelColumn->addLayout(heading);
    m_showUpLoadPic = new QLabel(panel);
    m_showUpLoadPic->setObjectName(QStringLiteral("showUpLoadPic"));
    panelColumn->addWidget(m_showUpLoadPic);
    panelColumn->addStretch(1);
    outer->addWidget(panel);
}

void CEDSDataSetCreate::initPage()
{
    m_modelName->setPlaceholder(tr("请输入数据集名称"));
    // Without this the frame gets no drag or drop events, and the filter installed below would see
    // none.
    m_picDropFrame->setAcceptDrops(true);
    m_picDropFrame->setStyleSheet(dropFrameStyle(m_picDropFrame->objectName(), "neutral9"));
    m_picDropFrame->installEventFilter(this);
    m_docDropFrame->setAcceptDrops(true);
    m_docDropFrame->setStyleSheet(dropFrameStyle(m_docDropFrame->objectName(), "neutral9"));
    m_docDropFrame->installEventFilter(this);

    connect(m_modelName, &Lumafold::CLineEdit::SignalFousOut, this, &CEDSDataSetCreate::slotsDateNameFocusOut);
    connect(m_cancelBtn, &QPushButton::clicked, this, &CEDSDataSetCreate::slotsClickCancelBtn);
    connect(m_confirmBtn, &QPushButton::clicked, this, &CEDSDataSetCreate::saveContent);
    connect(this, &CEDSDataSetCreate::signalFilePathChoose, this, &CEDSDataSetCreate::saveFilePath);
    connect(this, &CEDSDataSetCreate::signalDcoFilePathChoose, this, &CEDSDataSetCreate::saveDocFilePath);
    connect(m_templateBtn, &QPushButton::clicked, this, &CEDSDataSetCreate::slotsDownLoadTemplateDoc);
    connect(m_uploadFrame, &Lumafold::CUpLoadFrame::signalCloseBtnClicked, this, &CEDSDataSetCreate::slotDeleteZip);
    connect(m_uploadFrame2, &Lumafold::CUpLoadFrame::signalCloseBtnClicked, this, &CEDSDataSetCreate::slotDeleteDoc);

    m_uploadFrame->hide();
    m_uploadFrame2->hide();
    m_confirmBtn->showHoverCursor(true);
    m_cancelBtn->showHoverCursor(true);
    m_templateBtn->setMode(1);
}

void CEDSDataSetCreate::initUploadView()
{
    m_showUpLoadPic->setFixedSize(328, 240);
    m_showUpLoadPic->setStyleSheet(QStringLiteral("QLabel#showUpLoadPic {border-image:%1;}")
                                       .arg(QStringLiteral("url(:/picture/Resources/picture/img_EDS_adddataset.png)")));
    style()->polish(m_showUpLoadPic);
    update();
    m_uploadFrame->hide();
    m_uploadFrame2->hide();
    m_chooseFrame->show();
    m_chooseFrame2->show();
}

// Kept until the next save, which copies both values when it starts; a change made during a
// running save counts for the one after it.
void CEDSDataSetCreate::setDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType)
{
    m_dataSetType = dataSetType;
    m_dataSetBirdType = dataSetBirdType;
}

void CEDSDataSetCreate::slotUpdateDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType)
{
    setDataSetType(dataSetType, dataSetBirdType);
}

void CEDSDataSetCreate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_modelName->isReadOnly())
        m_modelName->setFocus(Qt::OtherFocusReason);
}

// Marks the name field for an empty text and lifts the mark for any other. The text need not be
// the field's own: resetPage and slotsClickCancelBtn pass a single space, which counts as filled,
// to get back to the unmarked state.
void CEDSDataSetCreate::slotsDateNameFocusOut(QString text)
{
    if (text.isEmpty()) {
        m_modelName->setModelColor(31, Qt::red);
        m_tips1->setStyleSheet(QStringLiteral("color:red;"));
        m_tips1->setText(tr("数据集名称必填"));
    } else {
        m_modelName->setModelColor(47, Qt::red);
        m_tips1->clear();
    }
}

// A chooser set in m_openChooser stands in for the file dialog. A null string means that nothing
// was chosen, which is what the dialog returns on cancel and what eventFilter tests.
QString CEDSDataSetCreate::chooseOpen(const QString &caption, const QString &filter)
{
    if (m_openChooser)
        return m_openChooser(caption, filter);
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

// Handles both pickers in one place; zip tells which of the two frames the event is for. The
// handled events also go on to the base filter, which lets them through, so the frames still do
// their own handling.
bool CEDSDataSetCreate::eventFilter(QObject *watched, QEvent *event)
{
    const bool zip = watched == m_picDropFrame;
    if (!zip && watched != m_docDropFrame)
        return QWidget::eventFilter(watched, event);
    auto *frame = static_cast<QFrame *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        frame->setStyleSheet(dropFrameStyle(frame->objectName(), "neutral5"));
        break;
    case QEvent::MouseButtonRelease:
        frame->setStyleSheet(dropFrameStyle(frame->objectName(), "neutral9"));
        // The release comes to the frame that took the press even if the pointer has moved away,
        // so letting go outside the square cancels the click: at (130, 40) in a 120 by 120 frame
        // no dialog opens.
        if (frame->rect().contains(frame->mapFromGlobal(QCursor::pos()))) {
            const QString path = zip ? chooseOpen(tr("选择文件"), QStringLiteral("*.zip"))
                                     : chooseOpen(tr("选择标注说明文件"), QStringLiteral("*.doc *.docx"));
            if (!path.isNull()) {
                if (zip)
                    emit signalFilePathChoose(path);
                else
                    emit signalDcoFilePathChoose(path);
            }
        }
        break;
    case QEvent::Enter:
        setCursor(Qt::PointingHandCursor);
        break;
    case QEvent::Leave:
        setCursor(Qt::ArrowCursor);
        break;
    case QEvent::Paint:
        paintDashedBorder(frame, QColor(Lumafold::TransStyleSheetMark(QStringLiteral("neutral6"), false)));
        break;
    case QEvent::DragEnter:
        // Qt sends a Drop only to a widget that accepted the DragEnter.
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        break;
    case QEvent::Drop: {
        const QList<QUrl> urls = static_cast<QDropEvent *>(event)->mimeData()->urls();
        // Just the first file of a drop counts. A URL that is not a local file gives an empty path
        // and is passed over.
        const QString path = urls.isEmpty() ? QString() : urls.first().toLocalFile();
        if (!path.isEmpty()) {
            if (zip)
                emit signalFilePathChoose(path);
            else
                emit signalDcoFilePathChoose(path);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts the chosen package in the row that replaces the picker. An empty path only shows the tip;
// an earlier choice stays.
void CEDSDataSetCreate::saveFilePath(QString FilePath)
{
    const QString name = getFileName(FilePath);
    if (FilePath.isEmpty()) {
        m_tips2->setStyleSheet(QStringLiteral("color:red;"));
        m_tips2->setText(tr("请上传压缩包文件"));
        m_tips2->show();
        return;
    }
    m_zipFilePath = FilePath;
    m_zipFileName = name;
    m_tips2->setStyleSheet(QStringLiteral("color:#000000;"));
    m_uploadFrame->setUpFileName(name);
    m_uploadFrame->setErrorTips(FilePath);
    m_uploadFrame->show();
    m_chooseFrame->hide();
}

void CEDSDataSetCreate::saveDocFilePath(QString FilePath)
{
    const QString name = getFileName(FilePath);
    if (FilePath.isEmpty()) {
        // The dialogs and drops never hand over an empty path; the row keeps
        // what it shows.
        return;
    }
    m_docFilePath = FilePath;
    m_docFileName = name;
    m_tips3->setStyleSheet(QStringLiteral("color:#000000;"));
    m_uploadFrame2->setUpFileName(name);
    m_uploadFrame2->setErrorTips(FilePath);
    m_uploadFrame2->show();
    m_chooseFrame2->hide();
}

// Also called after a started upload. With the path gone, saveContent refuses the next save until
// a new package is chosen.
void CEDSDataSetCreate::slotDeleteZip()
{
    m_zipFilePath.clear();
    m_tips2->clear();
    m_uploadFrame->hide();
    m_uploadFrame->setUpFileName(QString());
    m_chooseFrame->show();
}

void CEDSDataSetCreate::slotDeleteDoc()
{
    m_docFilePath.clear();
    m_tips3->clear();
    m_uploadFrame2->hide();
    m_uploadFrame2->setUpFileName(QString());
    m_chooseFrame2->show();
}

void CEDSDataSetCreate::slotsDownLoadTemplateDoc()
{
    const QString target = m_saveChooser
        ? m_saveChooser(QString::fromUtf8("保存文件"), QString::fromUtf8("DOC文件 (*.doc)"))
        : QFileDialog::getSaveFileName(nullptr, QString::fromUtf8("保存文件"), QStringLiteral("./template"),
                                       QString::fromUtf8("DOC文件 (*.doc)"));
    if (target.isEmpty())
        return;
    QString error;
    if (!copyOver(QString::fromLatin1(kTemplateSource), target, error)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] template not saved to %s: %s",
                  "CEDSDataSetCreate::slotsDownLoadTemplateDoc", __LINE__, target.toUtf8().constData(),
                  error.toUtf8().constData());
        showMessage(1, tr("模板保存失败\n%1").arg(error));
    }
}

// Each call makes its own dialog, which deletes itself when closed. show returns at once, so the
// caller goes on while the message is open, and two messages can be open together.
void CEDSDataSetCreate::showMessage(int model, const QString &text)
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(model);
    dialog->setContentText(text);
    dialog->show();
}

// After this the next save creates a new data set. The cleared name alone ensures it: saveContent
// refuses an empty name, so no name can match.
void CEDSDataSetCreate::forgetCreated()
{
    m_created = _DataSetVerInfo_();
    m_createdName.clear();
    m_createdDocStarted = false;
}

// What a save did before the core took or refused the package.
struct CEDSDataSetCreate::SaveOutcome
{
    _DataSetVerInfo_ record;
    bool creationRefused = false;
    int code = 0;
    bool docStarted = false;
    QString docError;
    // Kept apart from docStarted, which is false as well when no document was chosen.
    bool docRefused = false;
};

// Checks both required fields before it gives up, so the user sees both tips at once. A name or
// package missing, or a save still running, ends it without starting anything.
void CEDSDataSetCreate::saveContent()
{
    const QString name = m_modelName->text();
    slotsDateNameFocusOut(name);
    if (m_zipFilePath.isEmpty()) {
        m_tips2->setStyleSheet(QStringLiteral("color:red;"));
        m_tips2->setText(tr("请上传压缩包文件"));
        m_tips2->show();
    } else {
        m_tips2->setStyleSheet(QStringLiteral("color:#000000;"));
    }
    if (name.isEmpty() || m_zipFilePath.isEmpty() || m_saving)
        return;

    // Shared by the two steps below and alive until the last of them is gone, so the work can fill
    // it and the answer read it.
    auto outcome = std::make_shared<SaveOutcome>();
    // The last save created this data set but its pictures were refused:
    // this one uploads into it.
    const bool created = m_created.dataSetID >= 0 && name == m_createdName;
    // With data set 42 kept under the name birds, a save as birds goes into 42; a save as birds2
    // creates another one. The document flag comes along, so a document already sent is not sent
    // twice.
    if (created) {
        outcome->record = m_created;
        outcome->docStarted = m_createdDocStarted;
    }
    // The work step gets copies and does not capture this, so edits in the form do not reach a
    // save under way.
    const std::string setName = name.toStdString();
    const DATASET_TYPE type = m_dataSetType;
    const DATASET_BIRD_TYPE subType = m_dataSetBirdType;
    const std::string doc = m_docFilePath.toStdString();
    const std::string zip = m_zipFilePath.toStdString();
    if (!m_starter)
        m_starter = new ZipUploadStarter(this);
    m_saving = true;
    m_starter->start(
        [outcome, created, setName, type, subType, doc, zip](TalveroCore &core, std::string &error) {
            if (!created
                && !core.CreateDataSet(setName, type, subType, DATASET_NATURE_TRAIN, outcome->record, outcome->code,
                                       error)) {
                outcome->creationRefused = true;
                return false;
            }
            // A refused document does not stop the save: the refusal is noted and the pictures
            // still go. It has its own error text, since error belongs to the creation and picture
            // steps.
            if (!doc.empty() && !outcome->docStarted) {
                std::string docError;
                outcome->docStarted = core.uploadMarkExplainFile(outcome->record.dataSetID, doc, docError);
                outcome->docRefused = !outcome->docStarted;
                outcome->docError = QString::fromStdString(docError);
            }
            return core.uploadMaterialPic(outcome->record, zip, error);
        },
        [this, outcome, name](bool started, const QString &error) {
            // Cleared before the result is looked at, so a failed save leaves the form ready for
            // another try.
            m_saving = false;
            // Runs before saveAnswered, which forgets the data set again when the upload started.
            // The other way round, a finished save would stay remembered and the next one of that
            // name would go into the old data set.
            if (!outcome->creationRefused && outcome->record.dataSetID >= 0) {
                m_created = outcome->record;
                m_createdName = name;
            }
            saveAnswered(*outcome, started, error);
        });
}

void CEDSDataSetCreate::saveAnswered(const SaveOutcome &outcome, bool started, const QString &error)
{
    // Nothing came after a refused creation, so there is nothing more to report. Codes that
    // unverifiedCode accepts get the shared tip instead of a plain message.
    if (outcome.creationRefused) {
        if (unverifiedCode(outcome.code))
            ShowMessageTip::instance()->showUnverifiedUserTip(outcome.code, error);
        else
            showMessage(1, tr("创建数据集失败\n%1").arg(error));
        return;
    }
    // No return here: the picture result follows, so a save can show two messages.
    if (outcome.docRefused)
        showMessage(1, tr("上传标注文件失败\n%1").arg(outcome.docError));
    if (started) {
        forgetCreated();
        showMessage(0, tr("已开始上传，仍会继续后台上传"));
        m_modelName->clear();
        slotDeleteZip();
        m_tips2->hide();
        emit signalCreateSuccess();
        return;
    }
    // For the retry: with the document accepted and the pictures refused, the next save under this
    // name sends the pictures alone; with both refused it sends both.
    m_createdDocStarted = outcome.docStarted;
    showMessage(1, tr("上传图片失败\n%1").arg(error));
}

// Brings the page back to its first state, whichever picker or file row was visible, and drops the
// kept data set, so the same name then creates a new one.
void CEDSDataSetCreate::resetPage()
{
    slotsDateNameFocusOut(QStringLiteral(" "));
    m_modelName->clear();
    m_modelName->clearFocus();
    m_zipFilePath.clear();
    m_zipFileName.clear();
    m_docFilePath.clear();
    m_docFileName.clear();
    // Comes after clearFocus: if the loss of focus runs the name check on the emptied field, the
    // required tip it sets is removed here.
    m_tips1->clear();
    m_tips2->clear();
    m_tips3->clear();
    m_tips2->show();
    m_uploadFrame->hide();
    m_uploadFrame->setUpFileName(QString());
    m_chooseFrame->show();
    m_uploadFrame2->hide();
    m_uploadFrame2->setUpFileName(QString());
    m_chooseFrame2->show();
    m_modelName->setReadOnly(false);
    m_modelName->setStyleSheet(QString());
    style()->polish(m_modelName);
    forgetCreated();
}

// The space lifts the mark from the name field, as in resetPage. The signal goes out last, when
// the name and package are cleared.
void CEDSDataSetCreate::slotsClickCancelBtn()
{
    slotsDateNameFocusOut(QStringLiteral(" "));
    m_modelName->clear();
    m_modelName->clearFocus();
    m_zipFilePath.clear();
    m_tips2->clear();
    emit signalCancelBtnClicked();
}
