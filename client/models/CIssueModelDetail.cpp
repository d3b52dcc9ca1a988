/*
 * Shows one published model version and lets the user copy its address or withdraw the
 * publication. setIssueInfo looks the version up in the data center, keeps a copy in m_version,
 * asks for the evaluation figures and fills the labels. That copy is shared state: its model type
 * decides captions and column positions, and it is what SlotCancelIssue hands to the data center.
 * layoutPage places everything by hand, so it runs again after a change of size, version or crumb
 * visibility. The page does not leave by itself; it emits CancelIssueModel and the receiver
 * reacts.
 */
#include "CIssueModelDetail.h"

#include "ModelResources.h"
#include "ModelTexts.h"
#include "ModelFormParts.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/widgets/AICrumb.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPushButton.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

// The coordinates in layoutPage are given for a page of this size; scaledToPage converts them to
// the real one.
constexpr double kReferenceWidth = 533.0;
constexpr double kReferenceHeight = 521.0;
constexpr int kCrumbOffset = 40;

// Indexed by CIssueModelDetail::Value, so the order must match that enum, and a new value needs a
// text here, or its entry is a null pointer. The FirstFigure text is replaced in setIssueInfo
// according to the model type.
const char *const kCaptionTexts[CIssueModelDetail::ValueCount] = {"模型名称", "应用类型",     "版本",    "平均分类准确率",
                                                                  "文本识别性能", "训练时间", "接口地址"};

// A rectangle of the reference page, in proportion to the page's size;
// the top offset is added in pixels before the cut to whole pixels.
QRect scaledToPage(const QSize &page, int x, int y, int width, int height, int top)
{
    const double sx = page.width() / kReferenceWidth;
    const double sy = page.height() / kReferenceHeight;
    // On a 1066 x 1042 page both factors are 2, so (200, 64, 150, 20) with top 40 becomes (400,
    // 168, 300, 40): the offset moves the rectangle but is not scaled and does not shrink it.
    return QRect(static_cast<int>(x * sx), static_cast<int>(y * sy + top), static_cast<int>(width * sx),
                 static_cast<int>(height * sy));
}

}  // namespace

CIssueModelDetail::CIssueModelDetail(QWidget *parent)
    : QWidget(parent)
{
    initModelResources();
    setObjectName(QStringLiteral("CIssueModelDetail"));
    // Needed for the white palette colour to be painted; a plain child widget does not fill its
    // background otherwise.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(255, 255, 255, 255));
    setPalette(white);

    m_crumb = new AICrumb(this);
    m_crumb->setCrumbList({QString::fromUtf8("发布/导出模型"), QString::fromUtf8("模型发布详情")});
    m_crumb->hide();
    m_returnButton = new Lumafold::CIconPushButton(this);
    m_returnButton->setObjectName(QStringLiteral("returnbtn"));
    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(24, 24));
    m_returnButton->showHoverCursor(true);
    m_returnButton->hide();

    for (int which = 0; which < ValueCount; ++which) {
        m_captions[which] = new Lumafold::CLabel(QString::fromUtf8(kCaptionTexts[which]), this);
        m_captions[which]->setAlignment(Qt::AlignTop);
        m_captions[which]->setStyleSheet(QStringLiteral("color:rgba(0,0,0,102)"));
        m_values[which] = new Lumafold::CLabel(this);
        m_values[which]->setAlignment(Qt::AlignTop);
        m_values[which]->setStyleSheet(QStringLiteral("color:rgba(0,0,0,180)"));
    }
    // These three can be longer than one line. Name and address also get taller rectangles in
    // layoutPage.
    for (Value wrapped : {NameValue, TimeValue, AddressValue})
        m_values[wrapped]->setWordWrap(true);
    m_values[AddressValue]->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_copyButton = new Lumafold::CPushButton(QString::fromUtf8("复制接口地址"), this);
    m_copyButton->setObjectName(QStringLiteral("copyBtn"));
    m_copyButton->showHoverCursor(true);
    m_cancelButton = new Lumafold::CPushButton(QString::fromUtf8("取消模型发布"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelIssueBtn"));

    connect(m_copyButton, &QPushButton::clicked, this, &CIssueModelDetail::SlotCopyIssueUrl);
    connect(m_cancelButton, &QPushButton::clicked, this, &CIssueModelDetail::SlotCancelIssue);
    connect(m_crumb, &AICrumb::sig_nodeSelected, this, &CIssueModelDetail::SlotClickCrumb);
    // Connected signal to signal: going back emits the same CancelIssueModel as a successful
    // withdrawal, so a receiver cannot tell from it whether the publication was taken offline.
    connect(m_returnButton, &QPushButton::clicked, this, &CIssueModelDetail::CancelIssueModel);
    layoutPage();
}

CIssueModelDetail::~CIssueModelDetail() = default;

void CIssueModelDetail::setIssueInfo(int iModelID, int iModelVerID)
{
    CDataCenter *center = CDataCenter::instance();
    _ModelVerInfo_ version;
    // Read into a local first, so m_version is replaced as a whole, either by the found version or
    // by an empty one.
    if (!center->getModelVerByID(iModelID, iModelVerID, version)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getModelVerByID failed, ModelID:%d, ModelVerID:%d", iModelID, iModelVerID);
        // Dropping the old copy matters as much as disabling the button: SlotCancelIssue is a
        // public slot and acts on m_version whatever the button's state.
        m_version = _ModelVerInfo_();
        for (Lumafold::CLabel *value : m_values)
            value->clear();
        m_captions[FirstFigure]->setText(modeltexts::mainFigureCaption(m_version.modelType));
        m_captions[SecondFigure]->hide();
        m_values[SecondFigure]->hide();
        m_cancelButton->setEnabled(false);
        layoutPage();
        return;
    }
    m_version = version;
    m_cancelButton->setEnabled(true);
    _VideoModelEvaluateResult_ report;
    std::string error;
    // A failed request leaves the figures at 0.
    center->EvaluateVideoModelAPI(m_version, report, error);
    m_captions[FirstFigure]->setText(modeltexts::mainFigureCaption(m_version.modelType));
    // OCR models have two figures, score1 and score4. Other kinds show score1 alone and hide the
    // second pair of labels, whose place layoutPage gives to the training time.
    if (isOcr()) {
        m_values[FirstFigure]->setText(modeltexts::percentText(report.score1));
        // The recognition figure: the report window shows the same one.
        m_values[SecondFigure]->setText(modeltexts::percentText(report.score4));
        m_captions[SecondFigure]->show();
        m_values[SecondFigure]->show();
    } else {
        m_values[FirstFigure]->setText(modeltexts::percentText(report.score1));
        m_captions[SecondFigure]->hide();
        m_values[SecondFigure]->hide();
    }
    m_values[NameValue]->setText(QString::fromStdString(m_version.modelName));
    m_values[TargetValue]->setText(CDataCenter::getDeployTypeName(m_version.platform));
    m_values[VersionValue]->setText(QString::fromStdString(m_version.version));
    m_values[TimeValue]->setText(QString::fromStdString(m_version.createTime));
    m_values[AddressValue]->setText(QString::fromStdString(m_version.releaseUrl));
    // Needed even at an unchanged size, because the training time's column depends on the model
    // type just stored.
    layoutPage();
}

void CIssueModelDetail::setCrumbVisible(bool visible)
{
    m_crumbVisible = visible;
    m_crumb->setVisible(visible);
    m_returnButton->setVisible(visible);
    // Moves the rows down by kCrumbOffset, or back up when the crumb is hidden.
    layoutPage();
}

void CIssueModelDetail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPage();
}

void CIssueModelDetail::layoutPage()
{
    const int top = m_crumbVisible ? kCrumbOffset : 0;
    if (m_crumbVisible) {
        // Crumb and return button keep fixed pixel positions; their strip at the top does not
        // scale with the page.
        m_crumb->setGeometry(52, 8, 400, 32);
        m_returnButton->setGeometry(20, 8, 32, 32);
    }
    const QSize page = size();
    // The second row holds the figures and the time. With OCR the second figure takes x = 200 and
    // the time moves to 375; otherwise the time closes the gap at 200.
    const int timeX = isOcr() ? 375 : 200;
    struct Place
    {
        int x, y, width, height;
    };
    // Both tables follow the order of the Value enum. A value sits 24 reference units below its
    // caption, in columns at 20, 200 and 375.
    const Place captions[ValueCount] = {{20, 40, 50, 20},  {200, 40, 50, 20},    {375, 40, 50, 20}, {20, 108, 50, 20},
                                        {200, 108, 50, 20}, {timeX, 108, 50, 20}, {20, 176, 100, 20}};
    const Place values[ValueCount] = {{20, 64, 150, 40},  {200, 64, 150, 20},    {375, 64, 150, 20}, {20, 132, 150, 20},
                                      {200, 132, 150, 20}, {timeX, 132, 150, 20}, {20, 200, 400, 40}};
    for (int which = 0; which < ValueCount; ++which) {
        const Place &c = captions[which];
        m_captions[which]->setGeometry(scaledToPage(page, c.x, c.y, c.width, c.height, top));
        const Place &v = values[which];
        m_values[which]->setGeometry(scaledToPage(page, v.x, v.y, v.width, v.height, top));
    }
    // Only the position is scaled, hence the zero size; the buttons keep their pixel sizes so
    // their texts fit on a small page. At the reference size with the crumb shown, the buttons
    // start at (20, 300) and the cancel button at x = 180.
    const QRect buttons = scaledToPage(page, 20, 260, 0, 0, top);
    m_copyButton->setGeometry(buttons.x(), buttons.y(), 124, 32);
    // 96 px unless the text needs more: a cut "取消模型发布" would say nothing.
    m_cancelButton->setGeometry(buttons.x() + 160, buttons.y(), std::max(96, m_cancelButton->sizeHint().width()), 32);
}

// Creates the dialog without text and does not show it; the callers do both. m_lastDialog follows
// the newest one and becomes null when that dialog is destroyed.
Lumafold::CModalTipDialog *CIssueModelDetail::openDialog(int mode)
{
    m_lastDialog = modelform::messageDialog(this, mode);
    return m_lastDialog;
}

void CIssueModelDetail::SlotCopyIssueUrl()
{
    // Takes the text from the label, so the clipboard receives exactly what the page displays.
    QGuiApplication::clipboard()->setText(m_values[AddressValue]->text(), QClipboard::Clipboard);
    Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelSuccess);
    dialog->setContentTitle(QString::fromUtf8("操作成功"));
    dialog->setContentText(QString::fromUtf8("复制接口地址成功"));
    dialog->show();
}

void CIssueModelDetail::SlotCancelIssue()
{
    std::string error;
    // Withdraws the version held since the last setIssueInfo, without looking it up again.
    const bool ok = CDataCenter::instance()->CancelResource(m_version, error);
    Lumafold::CModalTipDialog *dialog = openDialog(ok ? Lumafold::TipModelSuccess : Lumafold::TipModelFailure);
    if (ok) {
        dialog->setContentTitle(QString::fromUtf8("操作成功"));
        dialog->setContentText(QString::fromUtf8("取消发布成功"));
        dialog->show();
        // Emitted on success only; after a failure the page stays, with the error text in the
        // dialog, and the user can try again.
        emit CancelIssueModel();
        return;
    }
    dialog->setContentTitle(QString::fromUtf8("操作失败"));
    dialog->setContentText(QString::fromStdString(error));
    dialog->show();
}

void CIssueModelDetail::SlotClickCrumb(int iIndex)
{
    // Whichever crumb node is chosen, the page is left the same way.
    Q_UNUSED(iIndex);
    emit CancelIssueModel();
}
