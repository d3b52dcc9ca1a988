/*
 * Runs the form that creates a data set, usually from a zip package, or adds a package to an
 * existing one. A path arrives by click or drop, passes through signalFilePathChoose to
 * saveFilePath and waits in m_zipPath until saveContent gives it to ZipUploadStarter. m_isAddMode
 * selects the save: 0 creates, 1 (set by showWithAlreadySet) adds to m_dataSetInfo.
 * m_createdDataSetId holds the id of a created set, or -1, so that removing the package can delete
 * that set. setDataSetKind fits texts and picture to the kind, and resetPage returns the form to
 * create mode.
 */
#include "CDataSetCreateWithPicPackge.h"

#include "data-set-creation/CreationForm.h"
#include "data-set-creation/CreationResources.h"

#include "hub/CDataCenter.h"
#include "hub/ZipUploadStarter.h"
#include "hub/ShowMessageTip.h"
#include "hub/CWebLinks.h"
#include "hub/widgets/DashedBorder.h"

#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CUpLoadFrame.h"
#include "LumafoldGlobal.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegExpValidator>
#include <QStyle>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

// Shared by both branches of saveContent, so the add and create paths show the same text once an
// upload has started.
const char kStartedText[] = "若离开当前页，仍会继续后台上传，上传完成后请至第三步训练模型";

// One row of what setDataSetKind shows for a kind. The strings are UTF-8 and go through
// QString::fromUtf8, except picture: that is a bare resource name appended to the picture prefix
// as Latin-1, so it has to stay plain ASCII.
struct KindTexts
{
    int kind;
    const char *packageLabel;
    const char *title;
    const char *requirement;
    const char *picture;
    QSize pictureSize;
    bool required;  // the package row's "*"
    int hint;       // 0 zip only, 1 the video hint, 2 zip up to 5 GB
};

// Looked up by kind in setDataSetKind. The kinds are distinct, so the order of the rows does not
// matter. The required flag drives just the star on the package row; whether a save may go without
// a package is decided separately in saveContent, by application type, so a change to one needs a
// look at the other.
const KindTexts kPackageKinds[] = {
    {20, "图片压缩包", "图片上传说明", "进行模型训练前，要保证某个一级分类标签下，已标注图片数量 ≥40张。",
     "img_mix_classification_many.png", QSize(328, 243), false, 0},
    {21, "图片压缩包", "图片上传说明", "进行模型训练前，要保证某个一级分类标签下，已标注图片数量 ≥40张。",
     "img_mix_classification_many.png", QSize(328, 243), false, 0},
    {22, "图片压缩包", "图片上传说明", "进行模型训练前，要保证每个分类标签下的图片不少于40张。",
     "img_classfy_adddataset.png", QSize(537, 330), true, 0},
    {23, "图片压缩包", "图片上传说明", "进行模型训练前，要保证每个分类标签下的图片不少于40张。",
     "img_classfy_adddatatips.png", QSize(537, 330), true, 0},
    {28, "视频压缩包", "视频上传说明", "进行模型训练前，要保证标签总数 ≥2 个，视频总数 ≥300 个。",
     "img_vedio_classification.png", QSize(508, 342), false, 1},
    {29, "视频压缩包", "视频上传说明", "压缩包打包方式说明，如下:", "img_vedio_behavior_analysis.png",
     QSize(508, 256), false, 1},
    {30, "图片压缩包", "图片上传说明", "进行模型训练前，要保证某一场景集中，背景图 ≥40张，已标注的前景图≥40张。",
     "img_image_comparison_adddataset.png", QSize(508, 367), false, 2},
};

// Returns rich text for m_label4. The font tag opened in the first part has to be closed on both
// return paths, which is why each of them appends its own closing tag.
QString videoHint()
{
    QString text = QString::fromUtf8("<font color=#a2a2a2>仅支持zip格式，大小≤5GB;请优先使用视频剪辑工具对原始视频进行截取。");
    // Without a configured address the lead-in to the link would stand empty.
    const QString address = CWebLinks::videoClipToolAddress();
    if (address.isEmpty())
        return text + QStringLiteral("</font>");
    // The address fills both %1 places, the link target and the visible text. It is escaped first
    // because a character such as & or a quote would otherwise break the markup.
    return text
           + QString::fromUtf8("视频剪辑工具下载地址：</font><br><a href=\"%1\" style=\"color:#1E7FFF;\">%1</a>")
                 .arg(address.toHtmlEscaped());
}

}  // namespace

CDataSetCreateWithPicPackge::CDataSetCreateWithPicPackge(QWidget *parent)
    : QWidget(parent)
{
    // Comes before buildForm, which loads its icons from resource paths.
    initCreationResources();
    buildForm();
    initUi();
    // Needs the widgets of buildForm, since it writes to the labels and the picture. It gives a
    // new page a valid kind before a caller picks another.
    setDataSetKind(20);
}

// Creates the widgets and their layout; initUi then adds behaviour. The object names matter: style
// sheets here select by them, for example QFrame#m_UpLoadPicFrame, QLabel#showUpLoadPic and
// CLineEdit#modelName, so renaming one without its selector silently loses the style.
void CDataSetCreateWithPicPackge::buildForm()
{
    resize(982, 505);
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new Lumafold::CScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scrollArea);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setStyleSheet(QStringLiteral("QWidget#scrollAreaWidgetContents{background:#FFFFFF;}"));
    // The scroll area takes ownership of contents here, which is why contents was created without
    // a parent.
    scrollArea->setWidget(contents);

    auto *grid = new QGridLayout(contents);
    grid->setContentsMargins(40, 32, 40, 24);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto *label = new QLabel(QString::fromUtf8("数据集名称"), contents);
    label->setObjectName(QStringLiteral("label"));
    // The name's star stays a local because nothing changes it later: a name is needed in both
    // modes. The package's star is the member m_slogan3, since setDataSetKind shows or hides it.
    auto *slogan = new QLabel(QStringLiteral("*"), contents);
    slogan->setObjectName(QStringLiteral("m_DataGetSlogan"));
    slogan->setStyleSheet(QStringLiteral("color:#ff0000;"));
    m_modelName = new Lumafold::CLineEdit(contents);
    m_modelName->setObjectName(QStringLiteral("modelName"));
    m_modelName->setFixedSize(300, 32);
    m_tipsLabel1 = new QLabel(contents);
    m_tipsLabel1->setObjectName(QStringLiteral("TipsLabel_1"));
    m_tipsLabel1->setFixedSize(250, 16);
    m_tipsLabel1->setStyleSheet(QStringLiteral("color:#ff0000;"));
    grid->addWidget(label, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(slogan, 0, 1);
    grid->addWidget(m_modelName, 0, 2, Qt::AlignLeft);
    grid->addWidget(m_tipsLabel1, 1, 2, Qt::AlignLeft);

    m_label3 = new QLabel(QString::fromUtf8("上传压缩包文件 "), contents);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_slogan3 = new QLabel(QStringLiteral("*"), contents);
    m_slogan3->setObjectName(QStringLiteral("m_DataGetSlogan_3"));
    m_slogan3->setStyleSheet(QStringLiteral("color:#ff0000;"));
    auto *packageColumn = new QVBoxLayout;
    packageColumn->setSpacing(8);
    m_chooseFileFrame = new QFrame(contents);
    m_chooseFileFrame->setObjectName(QStringLiteral("ChooseFileFrame"));
    auto *chooseColumn = new QVBoxLayout(m_chooseFileFrame);
    chooseColumn->setContentsMargins(0, 0, 0, 0);
    m_upLoadPicFrame = new QFrame(m_chooseFileFrame);
    m_upLoadPicFrame->setObjectName(QStringLiteral("m_UpLoadPicFrame"));
    m_upLoadPicFrame->setFixedSize(120, 120);
    auto *dropColumn = new QVBoxLayout(m_upLoadPicFrame);
    auto *image = new QLabel(m_upLoadPicFrame);
    image->setObjectName(QStringLiteral("image"));
    image->setFixedSize(24, 24);
    image->setPixmap(QIcon(QStringLiteral(":/picture/Resources/picture/addChekModel.svg")).pixmap(24, 24));
    auto *uploadText = new QLabel(QString::fromUtf8("上传"), m_upLoadPicFrame);
    uploadText->setObjectName(QStringLiteral("label_2"));
    dropColumn->addStretch();
    dropColumn->addWidget(image, 0, Qt::AlignHCenter);
    dropColumn->addWidget(uploadText, 0, Qt::AlignHCenter);
    dropColumn->addStretch();
    chooseColumn->addWidget(m_upLoadPicFrame);
    packageColumn->addWidget(m_chooseFileFrame, 0, Qt::AlignLeft);
    m_label4 = new QLabel(QString::fromUtf8("仅支持zip格式"), contents);
    m_label4->setObjectName(QStringLiteral("label_4"));
    // videoHint supplies font and link tags, so the label is fixed to rich text. The plain hints
    // contain no markup and display the same way.
    m_label4->setTextFormat(Qt::RichText);
    m_label4->setWordWrap(true);
    m_label4->setMaximumWidth(300);
    packageColumn->addWidget(m_label4);
    // Shares the package column with m_chooseFileFrame. The two take turns: the choose area is
    // visible while no package is held, this row once one has been accepted.
    m_uploadFrame = new Lumafold::CUpLoadFrame(contents);
    m_uploadFrame->setObjectName(QStringLiteral("Uploadframe"));
    m_uploadFrame->setFixedSize(250, 38);
    packageColumn->addWidget(m_uploadFrame);
    m_tipsLabel2 = new QLabel(contents);
    m_tipsLabel2->setObjectName(QStringLiteral("TipsLabel_2"));
    m_tipsLabel2->setStyleSheet(QStringLiteral("color:#ff0000;"));
    packageColumn->addWidget(m_tipsLabel2);
    packageColumn->addStretch();
    grid->addWidget(m_label3, 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_slogan3, 2, 1, Qt::AlignTop);
    grid->addLayout(packageColumn, 2, 2);

    auto *explain = new QFrame(contents);
    explain->setObjectName(QStringLiteral("m_PicContentFrame"));
    explain->setStyleSheet(QStringLiteral("QFrame#m_PicContentFrame{border:none;border-left:1px solid #E4E7F3;}"));
    auto *explainColumn = new QVBoxLayout(explain);
    explainColumn->setContentsMargins(24, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(explain);
    icon->setObjectName(QStringLiteral("label_5"));
    icon->setFixedSize(24, 24);
    icon->setPixmap(QIcon(QStringLiteral(":/picture/Resources/picture/common_info.svg")).pixmap(24, 24));
    m_label6 = new QLabel(QString::fromUtf8("压缩包上传说明"), explain);
    m_label6->setObjectName(QStringLiteral("label_6"));
    titleRow->addWidget(icon);
    titleRow->addWidget(m_label6);
    titleRow->addStretch();
    explainColumn->addLayout(titleRow);
    m_labelTips = new QLabel(QString::fromUtf8("进行模型训练前，要保证每个分类标签下的图片不少于40张。"), explain);
    m_labelTips->setObjectName(QStringLiteral("label_Tips"));
    m_labelTips->setWordWrap(true);
    explainColumn->addWidget(m_labelTips);
    m_showUpLoadPic = new QLabel(explain);
    m_showUpLoadPic->setObjectName(QStringLiteral("showUpLoadPic"));
    explainColumn->addWidget(m_showUpLoadPic);
    explainColumn->addStretch();
    // Spans rows 0 to 3, next to the name, its error text, the package and the buttons. Column 3
    // takes the spare width and the empty row 4 the spare height, so the form keeps its size at
    // the top left.
    grid->addWidget(explain, 0, 3, 4, 1);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_confirmBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("完成"), contents);
    m_confirmBtn->setObjectName(QStringLiteral("confirmBtn"));
    m_confirmBtn->setFixedSize(96, 32);
    m_cancelBtn = new Lumafold::CPushButton(QString::fromUtf8("取消"), contents);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelBtn->setFixedSize(96, 32);
    buttons->addWidget(m_confirmBtn);
    buttons->addWidget(m_cancelBtn);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 2, Qt::AlignTop);
    grid->setRowStretch(4, 1);
}

void CDataSetCreateWithPicPackge::initUi()
{
    m_modelName->setPlaceholder(QString::fromUtf8("请输入数据集名称"));
    // Accepts up to 20 letters, digits or characters from U+4E00 to U+9FA5; a space, a hyphen or a
    // 21st character does not match. The lower bound of 0 lets the field be emptied while typing,
    // so an empty name is caught by slotsDateNameFocusOut and saveContent instead.
    m_modelName->setValidator(
        new QRegExpValidator(QRegExp(QString::fromUtf8("^[a-z0-9A-Z\\x4e00-\\x9fa5]{0,20}")), m_modelName));
    // Without this Qt sends the frame no drag events, and the DragEnter and Drop cases of
    // eventFilter would not run.
    m_upLoadPicFrame->setAcceptDrops(true);
    setDropAreaStyle("neutral9");
    m_upLoadPicFrame->installEventFilter(this);
    connect(m_modelName, &Lumafold::CLineEdit::SignalFousOut, this,
            &CDataSetCreateWithPicPackge::slotsDateNameFocusOut);
    connect(m_cancelBtn, &QPushButton::clicked, this, &CDataSetCreateWithPicPackge::slotsClickCancelBtn);
    connect(m_confirmBtn, &QPushButton::clicked, this, &CDataSetCreateWithPicPackge::saveContent);
    // The page listens to its own signal, so a click and a drop end in the same slot, and anything
    // else connected to the signal learns of the path too. The path has not been checked when the
    // signal goes out.
    connect(this, &CDataSetCreateWithPicPackge::signalFilePathChoose, this,
            &CDataSetCreateWithPicPackge::saveFilePath);
    connect(this, &CDataSetCreateWithPicPackge::signalCancaelDataSetCreated, this,
            &CDataSetCreateWithPicPackge::CancaelDataSetCreated);
    // QLabel reports a clicked link through this signal because opening external links by itself
    // is off by default.
    connect(m_label4, &QLabel::linkActivated, this, &CDataSetCreateWithPicPackge::openLabelUrl);
    // One removal per close click, however often a package was chosen.
    connect(m_uploadFrame, &Lumafold::CUpLoadFrame::signalCloseBtnClicked, this,
            &CDataSetCreateWithPicPackge::removePackage);
    m_uploadFrame->hide();
    m_confirmBtn->showHoverCursor(true);
    m_cancelBtn->showHoverCursor(true);
}

// word is a colour mark, not a CSS colour. It is put into the sheet first, and the whole text then
// goes through TransStyleSheetMark before the frame gets it.
void CDataSetCreateWithPicPackge::setDropAreaStyle(const char *word)
{
    const QString style = QStringLiteral("QFrame#m_UpLoadPicFrame{background-color:%1;}").arg(QLatin1String(word));
    m_upLoadPicFrame->setStyleSheet(Lumafold::TransStyleSheetMark(style, true));
}

void CDataSetCreateWithPicPackge::setDataSetKind(int kind)
{
    // These two defaults are set before the lookup. A kind with hint 0 keeps this zip text, since
    // the hint branches below replace it just for 1 and 2.
    m_label4->setText(QString::fromUtf8("仅支持zip格式"));
    m_label3->setText(QString::fromUtf8("图片压缩包"));
    const KindTexts *texts = nullptr;
    for (const KindTexts &entry : kPackageKinds) {
        if (entry.kind == kind)
            texts = &entry;
    }
    // An unknown kind stops here: m_kind, the picture, the requirement and the star stay as the
    // last known kind left them.
    if (!texts)
        return;
    m_kind = kind;
    m_labelTips->setText(QString::fromUtf8(texts->requirement));
    m_labelTips->show();
    m_label6->setText(QString::fromUtf8(texts->title));
    m_label3->setText(QString::fromUtf8(texts->packageLabel));
    if (texts->hint == 1)
        m_label4->setText(videoHint());
    else if (texts->hint == 2)
        m_label4->setText(QString::fromUtf8("仅支持zip格式，大小不超过5GB"));
    // The size comes from the same row as the picture because a border-image is stretched to fill
    // the label; another size would distort it.
    m_showUpLoadPic->setFixedSize(texts->pictureSize);
    m_slogan3->setVisible(texts->required);
    m_showUpLoadPic->setStyleSheet(QStringLiteral("QLabel#showUpLoadPic {border-image:url(:/picture/Resources/picture/%1);}")
                                       .arg(QLatin1String(texts->picture)));
    style()->unpolish(m_showUpLoadPic);
    style()->polish(m_showUpLoadPic);
    update();
    m_uploadFrame->hide();
    m_chooseFileFrame->show();
}

// Turns the form into add mode for an existing data set. The name is filled in and locked, since
// saveContent still demands a name but passes m_dataSetInfo to the core. resetPage undoes the
// changes.
void CDataSetCreateWithPicPackge::showWithAlreadySet(int dataSetId)
{
    _DataSetVerInfo_ record;
    // An unknown id leaves the page untouched, so it stays in the mode it was in.
    if (!CDataCenter::instance()->getDataSetByID(dataSetId, record))
        return;
    m_dataSetInfo = record;
    m_modelName->setReadOnly(true);
    m_modelName->setText(QString::fromStdString(record.dataName));
    m_isAddMode = 1;
    // Qt style sheets write the namespace separator :: as --, so this selects Lumafold::CLineEdit
    // by object name. Without border and padding the locked name reads as plain text.
    m_modelName->setStyleSheet(QStringLiteral("Lumafold--CLineEdit#modelName{border: none; padding-left:0px}"));
    style()->unpolish(m_modelName);
    style()->polish(m_modelName);
}

void CDataSetCreateWithPicPackge::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A read-only name belongs to an existing data set, so there is nothing to type and the focus
    // is left alone.
    if (!m_modelName->isReadOnly())
        m_modelName->setFocus(Qt::OtherFocusReason);
}

// Gives the plain m_upLoadPicFrame the behaviour of a button and a drop target. The cases do not
// consume their event: it goes on to the base class, so the frame still handles it too.
bool CDataSetCreateWithPicPackge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_upLoadPicFrame) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            setDropAreaStyle("neutral5");
            break;
        case QEvent::MouseButtonRelease: {
            setDropAreaStyle("neutral9");
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Qt sends the release to the widget that was pressed even if the pointer has left it.
            // In the 120 by 120 frame a release at (130, 60) restores the colour but opens no
            // dialog, so a press can be called off by dragging away.
            if (m_upLoadPicFrame->rect().contains(mouse->pos())) {
                const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("选择文件"), QString(),
                                                                  QStringLiteral("*.zip *.ZIP"));
                // getOpenFileName returns a null string when the dialog is cancelled; an earlier
                // choice is then left as it was.
                if (!path.isNull())
                    emit signalFilePathChoose(path);
            }
            break;
        }
        case QEvent::Enter:
            setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::Leave:
            setCursor(Qt::ArrowCursor);
            break;
        case QEvent::Paint:
            // Painting on the frame is allowed here because the filter runs inside the delivery of
            // its paint event. Called from elsewhere, the same drawing would fail.
            paintDashedBorder(m_upLoadPicFrame, QColor(215, 215, 215));
            break;
        case QEvent::DragEnter:
            // Qt delivers a Drop only after the drag has been accepted. Whatever is dragged is
            // accepted at this point; its content is looked at on the drop.
            static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
            break;
        case QEvent::Drop: {
            const QList<QUrl> urls = static_cast<QDropEvent *>(event)->mimeData()->urls();
            // Of several dropped items the first counts. A URL that is not a local file gives an
            // empty path, which checkZipFile refuses.
            if (!urls.isEmpty())
                emit signalFilePathChoose(urls.first().toLocalFile());
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Tests for an empty path and, in the two video applications, the size. The extension and the
// content are not examined here.
bool CDataSetCreateWithPicPackge::checkZipFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const int type = CDataCenter::instance()->getApplicationType();
    // The division drops the remainder and the comparison is strict. With a limit of L KiB, a file
    // of L*1024-1 bytes counts as L-1 and passes, while L*1024 bytes counts as L and is refused.
    if (type == APPLICATION_VIDEO_BEHAVIOR || type == APPLICATION_VIDEO_CLASSIFY)
        return QFileInfo(path).size() / 1024 < kVideoPackageLimitKiB;
    return true;
}

void CDataSetCreateWithPicPackge::saveFilePath(QString FilePath)
{
    // An empty path and an oversized video package end here with the same message, and m_zipPath
    // keeps its former value.
    if (!checkZipFile(FilePath)) {
        m_tipsLabel2->setText(QString::fromUtf8("请上传压缩包文件"));
        return;
    }
    m_zipPath = FilePath;
    m_tipsLabel2->clear();
    // The row shows the bare name, for example cats.zip for /data/cats.zip, while m_zipPath keeps
    // the full path for the upload.
    m_uploadFrame->setUpFileName(QFileInfo(FilePath).fileName());
    m_uploadFrame->setErrorTips(FilePath);
    m_uploadFrame->show();
    m_chooseFileFrame->hide();
}

// Returns the package row to its empty state, then emits the signal that runs
// CancaelDataSetCreated, so a data set already created for this package is deleted as well.
void CDataSetCreateWithPicPackge::removePackage()
{
    m_zipPath.clear();
    m_tipsLabel2->clear();
    m_uploadFrame->hide();
    m_uploadFrame->setUpFileName(QString());
    m_chooseFileFrame->show();
    emit signalCancaelDataSetCreated();
}

void CDataSetCreateWithPicPackge::CancaelDataSetCreated()
{
    // -1 means that no created set is on record, the usual case when a package is removed before
    // saving.
    if (m_createdDataSetId == -1)
        return;
    std::string error;
    // The id is forgotten only after a successful deletion. On failure it is kept, so the next
    // removal of a package tries again.
    if (CDataCenter::instance()->DeleteDataSet(m_createdDataSetId, error)) {
        m_createdDataSetId = -1;
        return;
    }
    showTip(1, QString(), QString::fromUtf8("删除失败 %1").arg(QString::fromStdString(error)));
}

// Shows one tip at a time: a dialog still open is deleted first. One that was closed has deleted
// itself through WA_DeleteOnClose, leaving the stored pointer null, and deleting null does
// nothing. show() returns at once, so callers run on while the tip is visible.
void CDataSetCreateWithPicPackge::showTip(int model, const QString &title, const QString &text)
{
    delete m_tipDialog.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(model);
    dialog->setContentTitle(title);
    dialog->setContentText(text);
    dialog->show();
    m_tipDialog = dialog;
}

// Checks the form, then starts one of two background jobs; the result arrives in the callback
// passed to start. Values the job needs are copied into its lambda, because the user can change
// the form while it runs.
void CDataSetCreateWithPicPackge::saveContent()
{
    CDataCenter *center = CDataCenter::instance();
    const DATASET_TYPE type = center->getDataSetType();
    const DATASET_BIRD_TYPE subType = center->getDataSetBirdType();
    const int application = center->getApplicationType();
    // Run by hand because the field may not have lost focus yet. It marks an empty name before the
    // package check can return, so one click can show both messages.
    slotsDateNameFocusOut(m_modelName->text());
    // Add mode always needs a package. When creating, these four application types may do without
    // one: a multi-label set with an empty path gives optional true and withPackage false, and
    // ends with the short toast instead of the upload tip.
    const bool optional = m_isAddMode != 1 &&
                          (application == APPLICATION_VIDEO_BEHAVIOR || application == APPLICATION_VIDEO_CLASSIFY ||
                           application == APPLICATION_MULTI_CLASSIFY || application == APPLICATION_IMAGE_CONTRAST);
    if (!optional) {
        if (m_zipPath.isEmpty()) {
            m_tipsLabel2->setText(QString::fromUtf8("请上传压缩包文件"));
            return;
        }
        m_tipsLabel2->clear();
    }
    const bool withPackage = !(optional && m_zipPath.isEmpty());
    if (m_modelName->text().isEmpty())
        return;
    if (m_saving)
        return;
    // The core reads the package's listing (and creates the data set) before
    // it answers: off the GUI thread. Until the answer a second save would
    // ask again.
    if (!m_zipStarter)
        m_zipStarter = new ZipUploadStarter(this);
    // Set before the start and cleared first thing in both callbacks, on success and failure
    // alike. A path that skipped the clearing would block further saves.
    m_saving = true;
    const std::string zipPath = m_zipPath.toStdString();
    if (m_isAddMode == 1) {
        const _DataSetVerInfo_ dataSet = m_dataSetInfo;
        m_zipStarter->start([dataSet, zipPath](TalveroCore &core, std::string &error) {
            return core.createTagWithUpload(dataSet, zipPath, error);
        }, [this](bool done, const QString &error) {
            m_saving = false;
            if (!done) {
                showTip(1, QString::fromUtf8("失败"), error);
                return;
            }
            // Success leaves the page through the same signal as the cancel button. The tip
            // follows, so it appears after the listeners have reacted.
            emit signalCancelBtnClicked();
            showTip(0, QString::fromUtf8("已开始上传"), QString::fromUtf8(kStartedText));
            m_isAddMode = 0;
        });
        return;
    }
    // The chosen nature is passed on for these three types; the others are created as
    // DATASET_NATURE_TRAIN whatever the data center holds.
    const bool keepsNature =
        type == DATASET_SINGLE_CLASSIFY || type == DATASET_MULTI_CLASSIFY || type == DATASET_DETECTION;
    const auto nature = keepsNature ? static_cast<_DataSetNature_>(center->getDataSetNature()) : DATASET_NATURE_TRAIN;
    const std::string name = m_modelName->text().toStdString();
    // The set's id and the platform's code, read on the GUI thread once the
    // start has ended.
    auto outcome = std::make_shared<std::pair<int, int>>(-1, 0);
    // outcome is shared by the job, which writes the id and code, and the callback, which reads
    // them. saveContent has returned by then, so references to its locals would dangle. The
    // starting id of -1 stands for no data set if the job ends before setting one.
    m_zipStarter->start([name, type, subType, nature, zipPath, outcome](TalveroCore &core, std::string &error) {
        return core.createDataSetTagWithUpload(name, type, subType, nature, zipPath, outcome->first, outcome->second,
                                               error);
    }, [this, outcome, withPackage](bool done, const QString &error) {
        m_saving = false;
        const int id = outcome->first;
        if (done) {
            m_createdDataSetId = id;
            emit signalCancelBtnClicked();
            if (withPackage) {
                showTip(0, QString::fromUtf8("已开始上传"), QString::fromUtf8(kStartedText));
            } else {
                delete m_toast.data();
                // The page has made way for the list: the toast belongs to the
                // area that shows it, and leaves with it.
                auto *toast = new Lumafold::CNomalMessage(parentWidget() ? parentWidget() : this);
                toast->setFixedSize(320, 48);
                toast->setState(0);
                toast->setMsgText(QString::fromUtf8("创建成功"));
                const QPoint at =
                    mapToGlobal(QPoint(width() / 2, m_modelName->mapTo(this, m_modelName->rect().center()).y()));
                // 160 is half of the toast's fixed width of 320. On a page 982 wide whose left
                // edge is at 100, the middle is 591 and the toast starts at 431. Its top lies
                // level with the middle of the name field.
                toast->move(at.x() - 160, at.y());
                toast->show();
                m_toast = toast;
            }
            return;
        }
        // An unverified account gets its own tip and returns before the id is stored, so
        // m_createdDataSetId keeps its earlier value.
        if (unverifiedCode(outcome->second)) {
            ShowMessageTip::instance()->showUnverifiedUserTip(1, error);
            return;
        }
        // The job can fail after the set was created. Keeping the id lets removePackage delete
        // that set; if none was created this stores -1 and the removal has nothing to do.
        m_createdDataSetId = id;
        showTip(1, QString::fromUtf8("失败"), error);
    });
}

// Serves as the focus-out slot and as the name check of saveContent. It just updates the colour
// and the message; saveContent tests the text itself to decide whether to stop.
void CDataSetCreateWithPicPackge::slotsDateNameFocusOut(QString text)
{
    if (text.isEmpty()) {
        m_modelName->setModelColor(31, Qt::red);
        m_tipsLabel1->setText(QString::fromUtf8("数据集名称必填"));
    } else {
        m_modelName->setModelColor(47, Qt::red);
        m_tipsLabel1->clear();
    }
}

void CDataSetCreateWithPicPackge::clearChoice()
{
    slotsDateNameFocusOut(QStringLiteral(" "));
    m_modelName->clear();
    m_modelName->clearFocus();
    m_zipPath.clear();
    m_tipsLabel2->clear();
}

void CDataSetCreateWithPicPackge::slotsClickCancelBtn()
{
    clearChoice();
    emit signalCancelBtnClicked();
}

// Goes further than the cancel button, which clears the input alone: it also restores the choose
// area, unlocks the name and leaves add mode.
void CDataSetCreateWithPicPackge::resetPage()
{
    clearChoice();
    m_uploadFrame->hide();
    m_uploadFrame->setUpFileName(QString());
    m_chooseFileFrame->show();
    // Forgets the id without deleting the data set. Otherwise removing a package during the next
    // use of the page would delete the set created in the previous one.
    m_createdDataSetId = -1;
    m_modelName->setReadOnly(false);
    // Dropping the page's own sheet brings back the field's border and padding, which
    // showWithAlreadySet had removed.
    m_modelName->setStyleSheet(QString());
    style()->unpolish(m_modelName);
    style()->polish(m_modelName);
    m_isAddMode = 0;
    m_slogan3->show();
}

void CDataSetCreateWithPicPackge::openLabelUrl(QString linkurl)
{
    if (!linkurl.isEmpty())
        QDesktopServices::openUrl(QUrl(linkurl));
}

// Null before the first tip and again once the dialog has closed and deleted itself, so callers
// have to check the result.
Lumafold::CModalTipDialog *CDataSetCreateWithPicPackge::tipDialog() const
{
    return m_tipDialog.data();
}

// Null until a data set has been created without a package, and again after the toast is
// destroyed, for instance together with its parent.
Lumafold::CNomalMessage *CDataSetCreateWithPicPackge::toast() const
{
    return m_toast.data();
}
