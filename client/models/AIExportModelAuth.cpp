/*
 * Lets the user pick an authorized model, one of its versions and one or more device serial
 * numbers, and requests licences for them in a chosen folder. Serials come from a CSV file or from
 * a single input line; the two radio buttons set m_fileMode, which decides what is shown, checked
 * and sent. slotReadData must fill m_models before a model can be chosen, since the boxes are
 * resolved against that list. The export slot only starts the work through CDataCenter, and the
 * core's finish signal later brings the outcome to slotModelWarrantFinish.
 */
#include "AIExportModelAuth.h"

#include "ModelResources.h"
#include "ModelChoice.h"
#include "ModelFormParts.h"
#include "hub/CDataCenter.h"
#include "hub/AIHelpDlg.h"
#include "hub/CApplicationTypeModel.h"

#include "CBaseComboBox.h"
#include "CFixedContentLineEdit.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLinkButton.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CRadioButton.h"
#include "CSearchComboBox.h"
#include "CUpLoadFrame.h"
#include "LumafoldGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Name of the template inside the temporary folder only; the user's own file name is used for the
// copy.
const char kTemplateName[] = "AITemplate.csv";
// UTF-8 text that csvTemplate converts before writing. slotUploadCsvFile undoes this layout: it
// skips the header line and strips the tab behind each serial, so the two must change together.
const char *const kTemplateLines[] = {"设备序列号\t\n", "01234564566\t\n", "012345645667\t\n"};

}  // namespace

// The widgets must exist before initPage styles them, and the slots are connected last, so the
// set-up itself triggers none of them. The file mode checked in buildForm therefore does not run
// slotUpdateFileUploadUI; initPage hides the serial line and the upload frame to match that mode.
AIExportModelAuth::AIExportModelAuth(QWidget *parent)
    : QWidget(parent)
{
    initModelResources();
    buildForm();
    initPage();
    // The slots reach the file dialogs only through these three members. Each must return an empty
    // string when the user cancels, because that is what the slots test for.
    m_chooseSaveFile = [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };
    m_chooseOpenFile = [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };
    m_chooseFolder = [](QWidget *parent, const QString &caption, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
    };

    // A switch of mode toggles both buttons, one to false and one to true. Each slot ignores
    // false, so only the newly chosen mode rearranges the page.
    connect(m_manualModeButton, &QRadioButton::toggled, this, &AIExportModelAuth::slotUpdateManualUI);
    connect(m_fileModeButton, &QRadioButton::toggled, this, &AIExportModelAuth::slotUpdateFileUploadUI);
    connect(m_uploadButton, &QPushButton::clicked, this, &AIExportModelAuth::slotUploadCsvFile);
    connect(m_templateButton, &QPushButton::clicked, this, &AIExportModelAuth::slotDownLoadFileTemplate);
    connect(m_exportButton, &QPushButton::clicked, this, &AIExportModelAuth::slotExportAuth);
    // Without a core the page still opens and can be filled in, but no finish signal reaches it
    // and so no result message appears.
    if (TalveroCore *core = CDataCenter::instance()->getCore())
        connect(core, &TalveroCore::signalModelWarrantFinish, this, &AIExportModelAuth::slotModelWarrantFinish);
    connect(m_modelBox, &QComboBox::currentTextChanged, this, &AIExportModelAuth::SlotChangeModel);
    connect(m_serialEdit, &QLineEdit::textChanged, this, &AIExportModelAuth::slotShowCleanUp);
    connect(m_serialEdit, &Lumafold::CFancyLineEdit::SignalRightButtonClicked, this,
            &AIExportModelAuth::slotCleanUpLineEdit);
    // Closing the upload frame runs onUploadFrameClosed, which resets the display and emits this
    // signal; slotCancelFileUpLoad then drops the data of the file.
    connect(this, &AIExportModelAuth::signalCancelFileUpload, this, &AIExportModelAuth::slotCancelFileUpLoad);
    connect(m_uploadFrame->getCloseBtnPointer(), &QPushButton::clicked, this, &AIExportModelAuth::onUploadFrameClosed,
            Qt::DirectConnection);
}

AIExportModelAuth::~AIExportModelAuth() = default;

// Creates the widgets and layouts only; texts, icons and most styles follow in initPage. The
// object names are part of the contract, as style sheets there select buttons by them.
void AIExportModelAuth::buildForm()
{
    setObjectName(QStringLiteral("AIExportModelAuth"));
    resize(1292, 654);
    setMinimumWidth(1280);
    setMaximumHeight(830);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *titleFrame = new QFrame(this);
    titleFrame->setObjectName(QStringLiteral("Titleframe_2"));
    titleFrame->setFixedHeight(76);
    auto *title = new QHBoxLayout(titleFrame);
    title->setContentsMargins(20, 12, 24, 12);
    title->setSpacing(8);
    m_returnButton = new Lumafold::CIconPushButton(titleFrame);
    m_returnButton->setObjectName(QStringLiteral("returnbtn"));
    m_returnButton->setFixedSize(32, 32);
    title->addWidget(m_returnButton);
    auto *titleTexts = new QVBoxLayout;
    titleTexts->setSpacing(4);
    m_titleLabel = new QLabel(titleFrame);
    m_titleLabel->setObjectName(QStringLiteral("typeName_qlb"));
    m_titleLabel->setMaximumHeight(26);
    titleTexts->addWidget(m_titleLabel);
    m_infoLabel = new QLabel(titleFrame);
    m_infoLabel->setObjectName(QStringLiteral("concreteInfo_qlb"));
    m_infoLabel->setFixedHeight(18);
    titleTexts->addWidget(m_infoLabel);
    title->addLayout(titleTexts);
    title->addStretch(1);
    m_helpLink = new Lumafold::CLinkButton(QString::fromUtf8("帮助文档"), titleFrame);
    m_helpLink->setObjectName(QStringLiteral("helpLinkButton"));
    m_helpLink->setFixedHeight(20);
    m_helpLink->setExpand(true, 56, 160);
    title->addWidget(m_helpLink);
    m_questionLink = new Lumafold::CLinkButton(QString::fromUtf8("常见问题"), titleFrame);
    m_questionLink->setObjectName(QStringLiteral("NormalQuestionLinkButton"));
    m_questionLink->setFixedHeight(20);
    m_questionLink->setExpand(true, 56, 160);
    title->addWidget(m_questionLink);
    page->addWidget(titleFrame);

    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("separatorLine"));
    m_separator->setFixedHeight(1);
    m_separator->setAttribute(Qt::WA_StyledBackground);
    page->addWidget(m_separator);
    page->addSpacing(40);

    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addLayout(modelform::requiredCaption(this, "模型", "m_DataGetSlogan"));
    m_modelBox = new Lumafold::CSearchComboBox(this);
    m_modelBox->setObjectName(QStringLiteral("ModelcomboBox"));
    m_modelBox->setFixedSize(480, 32);
    column->addWidget(m_modelBox);
    m_modelTip = modelform::errorLine(this, "ModelTipsLabel");
    column->addWidget(m_modelTip);

    column->addLayout(modelform::requiredCaption(this, "应用类型及版本", "m_DataGetSlogan_2"));
    m_versionBox = new Lumafold::CBaseComboBox(this);
    m_versionBox->setObjectName(QStringLiteral("VersionComBox"));
    m_versionBox->setFixedSize(480, 32);
    column->addWidget(m_versionBox);
    m_versionTip = modelform::errorLine(this, "VersionTipsLabel");
    column->addWidget(m_versionTip);

    column->addLayout(modelform::requiredCaption(this, "设备序列号", "m_DataGetSlogan_3"));
    auto *hint = new QLabel(QString::fromUtf8("IPC设备序列号：相机序列号后九位，一般一位字母+八位数字；"
                                              "NVR设备序列号：出现的最后一位数字及前八位，一般一位字母+八位数字"),
                            this);
    hint->setObjectName(QStringLiteral("label_5"));
    hint->setWordWrap(true);
    hint->setFixedWidth(480);
    hint->setStyleSheet(QStringLiteral("color: rgb(153, 153, 168);"));
    column->addWidget(hint);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(24);
    m_fileModeButton = new Lumafold::CRadioButton(QString::fromUtf8("附件上传"), this);
    m_fileModeButton->setObjectName(QStringLiteral("fileUpload_qrb"));
    m_fileModeButton->setChecked(true);
    modes->addWidget(m_fileModeButton);
    m_manualModeButton = new Lumafold::CRadioButton(QString::fromUtf8("手动输入"), this);
    m_manualModeButton->setObjectName(QStringLiteral("manualUpload_qrb"));
    modes->addWidget(m_manualModeButton);
    modes->addStretch(1);
    column->addLayout(modes);

    // The file buttons share the first row and the serial line spans the second; the mode slots
    // show one row at a time. The stretch on the third column keeps the buttons at the left.
    auto *inputs = new QGridLayout;
    inputs->setSpacing(8);
    m_uploadButton = new Lumafold::CIconPushButton(this);
    m_uploadButton->setObjectName(QStringLiteral("uploadNum_qpb"));
    m_uploadButton->setText(QString::fromUtf8("上传序列号"));
    m_uploadButton->setFlat(true);
    m_uploadButton->setFixedSize(124, 32);
    inputs->addWidget(m_uploadButton, 0, 0);
    m_templateButton = new Lumafold::CIconPushButton(this);
    m_templateButton->setObjectName(QStringLiteral("downloadTemp_qpb"));
    m_templateButton->setText(QString::fromUtf8("下载模板"));
    m_templateButton->setFixedSize(124, 32);
    inputs->addWidget(m_templateButton, 0, 1);
    m_serialEdit = new Lumafold::CFixedContentLineEdit(this);
    m_serialEdit->setObjectName(QStringLiteral("lineEdit"));
    m_serialEdit->setFixedSize(480, 32);
    inputs->addWidget(m_serialEdit, 1, 0, 1, 3);
    inputs->setColumnStretch(2, 1);
    column->addLayout(inputs);

    m_uploadFrame = new Lumafold::CUpLoadFrame(this);
    m_uploadFrame->setObjectName(QStringLiteral("Uploadframe"));
    m_uploadFrame->setFixedHeight(38);
    m_uploadFrame->setMaximumWidth(250);
    column->addWidget(m_uploadFrame);
    // One error line serves both modes, so each switch of mode clears it.
    m_serialTip = new Lumafold::CLabel(this);
    m_serialTip->setObjectName(QStringLiteral("NumTipsLabel"));
    m_serialTip->setMaximumSize(200, 20);
    m_serialTip->setStyleSheet(QStringLiteral("color:#ff0000;\nmargin-left:4px;"));
    column->addWidget(m_serialTip);
    column->addSpacing(16);
    auto *exportRow = new QHBoxLayout;
    m_exportButton = new Lumafold::CPrimaryButton(this);
    m_exportButton->setObjectName(QStringLiteral("exportAuth_qpb"));
    m_exportButton->setMinimumSize(96, 32);
    exportRow->addWidget(m_exportButton);
    exportRow->addStretch(1);
    column->addLayout(exportRow);
    centre->addLayout(column);
    centre->addStretch(1);
    page->addLayout(centre);
    page->addStretch(1);
}

void AIExportModelAuth::initPage()
{
    // The application types are loaded once and owned by the page. Whether the read succeeded is
    // remembered, because applicationTypeOf asks the model for a group only in that case.
    if (!m_applicationTypes) {
        m_applicationTypes = new CApplicationTypeModel(this);
        // The detection section names the device targets of every kind.
        m_applicationTypesRead =
            m_applicationTypes->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), 1);
    }
    m_uploadFrame->hide();
    m_serialTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_exportButton->setText(QString::fromUtf8("导出授权"));
    m_exportButton->setExpand(true, 96, 192);
    // Qt style sheets write the namespace separator "::" as "--", hence Lumafold--CPrimaryButton.
    // The part after # must equal the object name given in buildForm.
    m_exportButton->setStyleSheet(QStringLiteral(
        "Lumafold--CPrimaryButton#exportAuth_qpb{color:#FFFFFF;background-color:#3569F4;}"
        "Lumafold--CPrimaryButton#exportAuth_qpb:hover{background-color:rgb(10,77,160);}"));
    m_uploadButton->setStyleSheet(QStringLiteral(
        "Lumafold--CIconPushButton#uploadNum_qpb{color:rgba(0,0,0,0.9);background-color:#FFFFFF;"
        "border:0.5px solid #CCCCCC;border-radius:4px;}"));
    m_templateButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/download.svg")));
    m_templateButton->setIconSize(QSize(16, 16));
    m_templateButton->setLayoutDirection(Qt::LeftToRight);
    m_templateButton->setStyleSheet(QStringLiteral(
        "Lumafold--CIconPushButton#downloadTemp_qpb{color:rgb(53,105,244);background-color:#FFFFFF;}"));
    // The three buttons have different classes, and a braced list in a range-for needs one element
    // type, hence the casts to the common base.
    for (Lumafold::CPushButton *button : {static_cast<Lumafold::CPushButton *>(m_uploadButton),
                                          static_cast<Lumafold::CPushButton *>(m_templateButton),
                                          static_cast<Lumafold::CPushButton *>(m_exportButton)})
        button->showHoverCursor(true);

    modelform::setUpModelBox(m_modelBox);

    m_serialEdit->SetButtonPixmap(Lumafold::RightSide,
                                  QStringLiteral(":/picture/Resources/picture/ExportAuthLineEditCleanUp.svg"),
                                  QSize(24, 24));
    // The clear button is offered only while there is text. This sets the state at start;
    // slotShowCleanUp keeps it up to date afterwards.
    m_serialEdit->SetButtonVisible(Lumafold::RightSide, !m_serialEdit->text().isEmpty());
    m_serialEdit->setPlaceholder(QString::fromUtf8("请输入序列号，只容许输入一个"));
    m_serialEdit->hide();

    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(32, 32));
    m_returnButton->setStyleSheet(
        QStringLiteral("Lumafold--CIconPushButton#returnbtn:hover{background-color:rgba(233,234,235,0.7);}"));
    m_titleLabel->setText(QString::fromUtf8("导出模型授权"));
    m_titleLabel->setStyleSheet(QStringLiteral(
        "font-family:Microsoft YaHei UI;font-size:16px;color:rgba(0, 0, 0, 0.90);line-height:24px;"));
    m_infoLabel->setText(QString::fromUtf8(
        "在创建模型时，如果选择了模型授权，训练好的模型下载后只能被安装到已授权的设备中，"
        "当前页面的作用是添加/导入设备序列号，生成授权码，然后安装到设备上进行授权。"));
    m_infoLabel->setStyleSheet(QStringLiteral(
        "font-family:MicrosoftYaHeiUI;font-size:12px;color:rgba(0, 0, 0, 0.40);line-height:18px;"));
    m_separator->setStyleSheet(QStringLiteral("border:none;border-top:1px solid rgba(0, 0, 0, 0.12); "));
    for (Lumafold::CLinkButton *link : {m_helpLink, m_questionLink}) {
        link->setMode(1);
        link->setStyleSheet(QStringLiteral(
            "Lumafold--CLinkButton{font-size:14px;color:#3569F4;line-height:20px;text-align:center;}"));
        link->setCursor(Qt::PointingHandCursor);
    }
    // Having no selector, this white background also reaches the child widgets; where a child sets
    // its own background, the child's rule wins.
    setStyleSheet(QStringLiteral("background-color:rgb(255,255,255)"));

    connect(m_returnButton, &QPushButton::clicked, this, &AIExportModelAuth::returnToMainPage);
    connect(m_helpLink, &QPushButton::clicked, this, &AIExportModelAuth::slotGoToHelpPage);
    connect(m_questionLink, &QPushButton::clicked, this, &AIExportModelAuth::slotGoToNormalQuesPage);
}

// A direct subclass of QWidget does not paint a style sheet background by itself. Drawing
// PE_Widget with the current style makes the one set in initPage visible.
void AIExportModelAuth::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// Gives an empty string if the configuration could not be read, so versions are still listed, only
// without their application type.
QString AIExportModelAuth::applicationTypeOf(const QString &deployName) const
{
    return m_applicationTypesRead ? m_applicationTypes->groupOfTarget(deployName) : QString();
}

// Reloads the page's data. m_models is rebuilt before the box is filled, because a change of the
// box's text runs SlotChangeModel, which looks the model up in that list.
void AIExportModelAuth::slotReadData()
{
    m_models.clear();
    std::vector<_ModelInfo_> all;
    CDataCenter::instance()->GetAllModelList(all);
    for (const _ModelInfo_ &model : all) {
        if (model.authorized)
            m_models.push_back(model);
    }
    // Only a model created with "模型授权" has licences: without one the empty
    // box says so.
    ModelChoice::fillModels(m_modelBox, m_models, QString::fromUtf8("暂无授权模型"));
    // Cleared after the filling, so the page starts without messages whatever the change of model
    // did.
    m_modelTip->clear();
    m_versionTip->clear();
    m_serialTip->clear();
    // Emits toggled only if manual mode was on; slotUpdateFileUploadUI then brings the file
    // controls back. A file uploaded earlier stays selected, since its path and serials are not
    // reset here.
    m_fileModeButton->setChecked(true);
    // Emptying a filled line also hides its clear button, through textChanged and slotShowCleanUp.
    m_serialEdit->clear();
}

// Runs for typed text as well as for a picked entry. The text is ignored: chosenModel decides
// whether the box names a model of m_models, and if not, the version box stays empty.
void AIExportModelAuth::SlotChangeModel(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    m_versionBox->clear();
    m_modelTip->clear();
    const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models);
    if (!model)
        return;
    // Every state is listed: a licence is issued for any version of a device.
    for (const _ModelVerInfo_ &version : model->versions) {
        // A model whose versions are all on these two platforms leaves the version box empty, and
        // slotExportAuth then asks for a version and stops.
        if (version.platform == 1 || version.platform == 200)
            continue;
        if (!m_versionTip->text().isEmpty())
            m_versionTip->clear();
        ModelChoice::addVersion(m_versionBox, version,
                                applicationTypeOf(CDataCenter::getDeployTypeName(version.platform)));
    }
}

// Switches to the single serial line. The uploaded file is only hidden: its path and serials are
// kept for a switch back, and the export ignores them while m_fileMode is false.
void AIExportModelAuth::slotUpdateManualUI(bool checked)
{
    if (!checked)
        return;
    m_fileMode = false;
    m_serialEdit->show();
    m_uploadButton->hide();
    m_templateButton->hide();
    m_uploadFrame->hide();
    m_serialTip->clear();
}

void AIExportModelAuth::slotUpdateFileUploadUI(bool checked)
{
    if (!checked)
        return;
    m_fileMode = true;
    m_serialEdit->hide();
    m_uploadButton->show();
    m_templateButton->show();
    m_uploadFrame->show();
    m_serialTip->clear();
    // The frame is shown again only with a file to name. The path kept from the last upload
    // restores its name and tooltip text without reading the file again.
    if (m_filePath.isEmpty())
        m_uploadFrame->hide();
    else
        showUploadedFile(m_filePath);
}

QByteArray AIExportModelAuth::csvTemplate()
{
    // The file is opened in spreadsheet programs of Chinese systems, which
    // read CSV in the GBK code page.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // The codec belongs to Qt and must not be deleted. If GBK is not available, the UTF-8 bytes
    // are written as they are, so a template is still produced.
    QByteArray bytes;
    for (const char *line : kTemplateLines)
        bytes += gbk ? gbk->fromUnicode(QString::fromUtf8(line)) : QByteArray(line);
    return bytes;
}

// Returns the path of the finished file, or an empty string if anything failed. The folder must
// exist, as it is not created here, and an older template in it is overwritten.
QString AIExportModelAuth::writeCsvTemplate(const QString &folder)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kTemplateName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    const QByteArray bytes = csvTemplate();
    // write returns the number of bytes taken or -1, so one comparison covers both an error and a
    // short write.
    if (file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void AIExportModelAuth::slotDownLoadFileTemplate()
{
    const QString target = m_chooseSaveFile(nullptr, QString::fromUtf8("保存文件"), QStringLiteral("./demo"), QString::fromUtf8("CSV文件 (*.csv)"));
    if (target.isEmpty())
        return;
    // Written apart first, so that a failed write never touches the target.
    QTemporaryDir folder;
    // The temporary folder and its contents are deleted when the slot returns, so the copy to the
    // target has to happen before that.
    if (!folder.isValid())
        return;
    const QString made = writeCsvTemplate(folder.path());
    if (made.isEmpty())
        return;
    // QFile::copy refuses to overwrite an existing file, so a target the user agreed to replace
    // has to be removed first.
    if (QFile::exists(target))
        QFile::remove(target);
    QFile::copy(made, target);
}

// The style is set again before the text, and show() is needed because showUploadedFile and
// slotDeleteCsvFile hide this label.
void AIExportModelAuth::showSerialError(const QString &text)
{
    m_serialTip->setStyleSheet(QStringLiteral("color:red"));
    m_serialTip->SetText(text);
    m_serialTip->show();
}

// Reads one serial per line from the chosen file into m_fileSerials, the list that slotExportAuth
// sends in file mode.
void AIExportModelAuth::slotUploadCsvFile()
{
    // Emptied before the dialog opens: a cancelled or failed choice leaves no serials, and an
    // export in file mode is then refused until a file has been read.
    m_fileSerials.clear();
    const QString path = m_chooseOpenFile(nullptr, tr("Open Data"), QStringLiteral("."), tr("CSV Files(*.csv)"));
    QFile file(path);
    // The size is tested before opening, so an oversized file is never read; one of exactly
    // kMaxSerialFileBytes is still accepted. Cancelling, a file too large and one that cannot be
    // opened all end in the same message.
    if (path.isEmpty() || file.size() > kMaxSerialFileBytes || !file.open(QIODevice::ReadOnly)) {
        m_uploadFrame->hide();
        showSerialError(QString::fromUtf8("请上传序列号"));
        return;
    }
    QTextStream in(&file);
    // The codec must be set before the first read, since the stream decodes from there on.
    in.setCodec("GB2312");
    // The first line is dropped whatever it contains, so the first serial has to stand on the
    // second line.
    in.readLine();  // the header
    while (!in.atEnd()) {
        QString line = in.readLine();
        // A template line such as "01234564566" followed by a tab becomes the bare serial, free of
        // the layout character.
        line.remove(QLatin1Char('\t'));
        m_fileSerials.push_back(line.toStdString());
    }
    m_filePath = path;
    showUploadedFile(path);
}

// Shows a file as chosen and removes any error message. Called after a successful upload and when
// file mode returns with a remembered path.
void AIExportModelAuth::showUploadedFile(const QString &path)
{
    // Qt's dialogs return paths with forward slashes on every platform. "D:/lists/serials.csv" has
    // its last slash at index 8, so the name is "serials.csv"; a path without a slash gives an
    // empty name.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    m_fileName = slash < 0 ? QString() : path.mid(slash + 1);
    m_uploadFrame->setUpFileName(m_fileName);
    // Despite the method's name, what is passed here is the full path, while the frame's caption
    // shows only the file name.
    m_uploadFrame->setErrorTips(path);
    m_uploadFrame->show();
    m_serialTip->clear();
    m_serialTip->hide();
}

// Resets what is visible, then emits the signal whose slot clears the stored file. The order lets
// the data go only after the frame has stopped showing it.
void AIExportModelAuth::onUploadFrameClosed()
{
    m_serialTip->clear();
    m_uploadFrame->hide();
    m_uploadFrame->setUpFileName(QString());
    emit signalCancelFileUpload();
}

// Path and serials are dropped together. With no path the frame stays hidden on the next switch to
// file mode, and with no serials the export asks for a file.
void AIExportModelAuth::slotCancelFileUpLoad()
{
    m_fileSerials.clear();
    m_fileName.clear();
    m_filePath.clear();
}

// Forgets the file like slotCancelFileUpLoad and also clears and hides the error line. It leaves
// the upload frame as it is.
void AIExportModelAuth::slotDeleteCsvFile()
{
    m_fileName.clear();
    m_filePath.clear();
    m_fileSerials.clear();
    m_serialTip->clear();
    m_serialTip->hide();
}

// Typing removes an earlier error as soon as there is text. Emptying the line only hides the clear
// button, so a message then standing is left alone.
void AIExportModelAuth::slotShowCleanUp(QString text)
{
    if (text.isEmpty()) {
        m_serialEdit->SetButtonVisible(Lumafold::RightSide, false);
        return;
    }
    m_serialEdit->SetButtonVisible(Lumafold::RightSide, true);
    m_serialTip->clear();
}

// Clearing emits textChanged, so slotShowCleanUp hides the button and nothing more is needed here.
void AIExportModelAuth::slotCleanUpLineEdit()
{
    m_serialEdit->clear();
}

// Checks the form, asks for a folder and starts the export for the current mode. The checks do not
// return one by one, so the user sees all missing entries at once; the folder dialog opens only
// for a complete form.
void AIExportModelAuth::slotExportAuth()
{
    m_modelTip->clear();
    m_versionTip->clear();
    // Only the entries chosen count: a typed text that names no model, or a
    // version left over from an earlier export, is never sent.
    const _ModelInfo_ *model = ModelChoice::chosenModel(m_modelBox, m_models);
    // A version is looked up only within its model, so without a model both messages appear.
    const _ModelVerInfo_ *version = model ? ModelChoice::chosenVersion(m_versionBox, *model) : nullptr;
    bool complete = true;
    if (!model) {
        m_modelTip->SetText(QString::fromUtf8("请选择模型"));
        complete = false;
    }
    if (!version) {
        m_versionTip->SetText(QString::fromUtf8("请选择版本"));
        complete = false;
    }
    // Only the input of the active mode is checked: a typed serial does not make up for a missing
    // file, nor an uploaded file for an empty line.
    if (m_fileMode && m_fileSerials.empty()) {
        m_uploadFrame->hide();
        showSerialError(QString::fromUtf8("请上传序列号"));
        complete = false;
    }
    if (!m_fileMode && m_serialEdit->text().isEmpty()) {
        showSerialError(QString::fromUtf8("请输入序列号"));
        m_uploadFrame->hide();
        complete = false;
    }
    if (!complete)
        return;

    // The conversion leaves an empty string empty, so cancelling the dialog is still recognised by
    // the test below.
    const QString folder = QDir::toNativeSeparators(
        m_chooseFolder(this, tr("Save Path"), QDir::currentPath()));
    if (folder.isEmpty())
        return;
    // version points into m_models, which slotReadData rebuilds; the member holds a copy that does
    // not depend on that list.
    m_chosenVersion = *version;
    // toStdString encodes as UTF-8, so a folder name with Chinese characters is passed on in that
    // encoding.
    std::string target = folder.toStdString();
    // File mode passes the whole list read from the CSV, manual mode the one typed serial, taken
    // as entered. Neither branch reports anything itself.
    if (m_fileMode) {
        CDataCenter::instance()->MultiModelWarrant(m_chosenVersion, target, m_fileSerials);
    } else {
        m_typedSerial = m_serialEdit->text().toStdString();
        CDataCenter::instance()->SingleModelWarrant(m_chosenVersion, target, m_typedSerial);
    }
}

// Shows the outcome of an export for a few moments. The text comes from the core in both cases;
// bRes only selects the success or the warning look.
void AIExportModelAuth::slotModelWarrantFinish(bool bRes, QString strErrorMsg)
{
    // The page is the parent, so a toast still standing is destroyed with it. It is also the
    // context object of the timer below, so the timed deletion is then dropped.
    auto *toast = new Lumafold::CNomalMessage(this);
    toast->setObjectName(QStringLiteral("warrantToast"));
    toast->setFixedSize(320, 48);
    const QPoint origin = mapToGlobal(pos());
    // Centres the fixed width of 320: on a page 1280 wide the toast starts (1280 - 320) / 2 = 480
    // to the right of the origin.
    toast->move(origin.x() + (width() - 320) / 2, origin.y());
    toast->setMsgText(strErrorMsg);
    toast->setState(bRes ? Lumafold::MessageSuccess : Lumafold::MessageWarning);
    toast->show();
    // Toasts of several exports may stand at once; each goes after its time.
    QTimer::singleShot(toast->timeOut() + 500, toast, &QObject::deleteLater);
}

void AIExportModelAuth::slotGoToHelpPage()
{
    // Both help slots use the one shared dialog and differ only in the number they pass to it.
    AIHelpDlg::instance()->showHelpUI(0);
}

void AIExportModelAuth::slotGoToNormalQuesPage()
{
    AIHelpDlg::instance()->showHelpUI(4);
}

// The page does not leave by itself; it only emits the signal, and whoever shows the page has to
// react to it. The form keeps its state until slotReadData resets it.
void AIExportModelAuth::returnToMainPage()
{
    emit signalSwitchToMainPage();
}
