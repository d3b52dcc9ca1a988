/*
 * Shows toasts, picture hints, the new user guide and the prompt for unverified users. Each of the
 * three hint methods hands a fixed HintLayout to showHint(), which checks the stored show status
 * and the application type before it builds a non-modal dialog; the guide checks the status only.
 * Ticking the box in such a dialog stores the status through CDataCenter under the same key, so
 * the next call returns early. Toasts and the unverified prompt need setMainWidget() first, while
 * hints and guide take their parent from the caller.
 */
#include "hub/ShowMessageTip.h"

#include "hub/widgets/AILabel.h"
#include "hub/widgets/WidgetResources.h"
#include "hub/CDataCenter.h"
#include "ui_NewGuidanceTipsWidget.h"

#include "TalveroCore.h"

#include "CBaseDialog.h"
#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "LumafoldGlobal.h"

#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// Each key serves both the IsShowPopup() check and the write in connectDoNotShowAgain(); if the
// two differed, ticking the box would have no effect.
const char *const ShowMessageTip::kOcrHintKey = "ocr_hint_tip";
const char *const ShowMessageTip::kBlendHintKey = "blend_hint_tip";
const char *const ShowMessageTip::kManualMarkTypeHintKey = "manualmarktype_hint_tip";
const char *const ShowMessageTip::kNewUserGuideKey = "newuser_guid_tip";

namespace {

// The objectName has to match the # selector in the styleSheet, otherwise the label shows no
// picture.
struct Picture
{
    const char *objectName;
    QSize size;
    const char *styleSheet;
};

const Picture kOcrPicture{"picshowLabel", QSize(632, 546),
                          "#picshowLabel{image:url(':/picture/Resources/picture/img_intro_word_model.png'); "
                          "border:1px solid rgba(0,0,0,0.12); border-radius:2px;}"};
const Picture kLabelPicture{"picshowLabel_1", QSize(590, 79),
                            "#picshowLabel_1{image:url(':/picture/Resources/picture/img_ins_label.png');"
                            "background-color:#F3F5FC; border-radius:2px;}"};
const Picture kLabelTypePicture{"picshowLabel", QSize(592, 282),
                                "#picshowLabel{border-image:url(':/picture/Resources/picture/img_ins_label_type.png');"
                                " border:none; border-radius:2px;}"};

}  // namespace

// All that differs between the hints. It holds bare pointers to texts and pictures, so these must
// outlive it; literals and the constants above do.
struct ShowMessageTip::HintLayout
{
    const char *key;
    ApplicationType applicationType;
    QSize dialogSize;
    QSize contentSize;
    QMargins margins;
    const char *title;
    const Picture *firstPicture;
    const Picture *secondPicture;  // null when the hint has one picture
    bool borderlessBottom;
};

ShowMessageTip::ShowMessageTip()
    : QObject(nullptr)
{
    // The hints and the guide show the shared widgets' pictures.
    initWidgetResources();
}

ShowMessageTip::~ShowMessageTip() = default;

// With null, showMessage() and showUnverifiedUserTip() return without showing anything.
void ShowMessageTip::setMainWidget(QWidget *widget)
{
    m_mainWidget = widget;
}

QWidget *ShowMessageTip::getMainWidget() const
{
    return m_mainWidget.data();
}

// Centres the toast over the main window: with a left edge at 100 and a width of 1200 its middle
// lies at x = 700. A window narrower than the toast gives an x left of the window's edge.
QPoint ShowMessageTip::toastPosition(const QPoint &globalTopLeft, int mainWidth)
{
    return QPoint(globalTopLeft.x() + mainWidth / 2 - kToastWidth / 2, globalTopLeft.y() + kToastTopOffset);
}

void ShowMessageTip::showMessage(int state, const QString &text)
{
    if (!m_mainWidget)
        return;
    // A top-level toast that hides and deletes itself after its time-out.
    auto *toast = new Lumafold::CNomalMessage(nullptr);
    toast->setFixedSize(kToastWidth, kToastHeight);
    // Other states keep the time-out the toast comes with.
    if (state == Lumafold::MessageSuccess || state == Lumafold::MessageInformation)
        toast->setTimeOut(kShortToastMs);
    toast->setMsgText(text);
    toast->setState(state);
    // The toast has no parent, so move() takes screen coordinates and the window's corner must be
    // mapped to them.
    toast->move(toastPosition(m_mainWidget->mapToGlobal(QPoint(0, 0)), m_mainWidget->width()));
    // A toast goes with the window it shows over, so none outlives it (and
    // the application object) when the client closes within its time-out.
    QObject::connect(m_mainWidget.data(), &QObject::destroyed, toast, [toast]() { delete toast; });
    toast->show();
}

// The box is also the context of the connection, which therefore ends with it; the key is copied
// into the lambda, so the caller's string may go at once.
void ShowMessageTip::connectDoNotShowAgain(QCheckBox *box, const std::string &key)
{
    // Written at each toggle, so the state last shown is the state kept.
    QObject::connect(box, &QCheckBox::stateChanged, box, [key](int state) {
        // The stored value means "show": a ticked box stores false, clearing it again stores true.
        CDataCenter::instance()->SetPopupShowStatus(key, state != Qt::Checked);
    });
}

void ShowMessageTip::showHint(QWidget *parent, const HintLayout &layout)
{
    if (!parent)
        return;
    CDataCenter *center = CDataCenter::instance();
    if (!center->IsShowPopup(layout.key))
        return;
    // A hint meant for another application type is skipped silently, and its stored status stays
    // as it was.
    if (center->getApplicationType() != layout.applicationType)
        return;
    // The three hints share this pointer, so opening one removes another that is still open.
    // Deleting null, when none is left, does nothing.
    delete m_hintDialog.data();

    auto *dialog = new Lumafold::CDialogWithBottom(parent);
    m_hintDialog = dialog;
    dialog->setObjectName(QStringLiteral("XXXXialogWithBottom"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("我知道了"));
    dialog->SetCancelBtnVisible(false);
    // With cancel and close hidden, the confirm button is the one left of these three to end the
    // hint.
    dialog->SetCloseBtnVisible(false);
    dialog->HideTitle();
    dialog->setFixedSize(layout.dialogSize);

    auto *content = new QWidget(dialog->GetSetUpUiWidget());
    content->setFixedSize(layout.contentSize);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(14);
    contentLayout->setContentsMargins(layout.margins);

    auto *block = new QWidget(content);
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(0);

    auto *title = new AILabel(block);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFixedHeight(26);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title->setStyleSheet(QStringLiteral(
        "#titleLabel{font-family: Microsoft YaHei UI; font-size: 18px;color: rgba(0,0,0,0.90);}"));
    title->setAlignment(Qt::AlignCenter);
    title->setFullText(QString::fromUtf8(layout.title));
    blockLayout->addWidget(title);

    auto addPicture = [block, blockLayout](const Picture &picture, int stretch) {
        auto *label = new QLabel(block);
        label->setObjectName(QString::fromLatin1(picture.objectName));
        label->setFixedSize(picture.size);
        label->setStyleSheet(QString::fromUtf8(picture.styleSheet));
        blockLayout->addWidget(label, stretch, Qt::AlignHCenter);
    };
    // The last picture gets stretch 1 and so takes up the height left over in the block; the fixed
    // spacings above it stay exact.
    if (layout.secondPicture) {
        blockLayout->addSpacing(32);
        addPicture(*layout.firstPicture, 0);
        blockLayout->addSpacing(24);
        addPicture(*layout.secondPicture, 1);
    } else {
        blockLayout->addSpacing(24);
        addPicture(*layout.firstPicture, 1);
    }
    contentLayout->addWidget(block, 1);

    auto *checkBox = new Lumafold::CCheckBox(QString::fromUtf8("下次不再提示"), content);
    checkBox->setObjectName(QStringLiteral("hintCheckBox"));
    checkBox->setChecked(false);
    contentLayout->addWidget(checkBox);
    connectDoNotShowAgain(checkBox, layout.key);

    if (layout.borderlessBottom) {
        // A style sheet without a selector also reaches the children of the row, so the buttons in
        // it lose their border as well.
        if (QWidget *bottomRow = dialog->GetConfirmBtn()->parentWidget())
            bottomRow->setStyleSheet(QStringLiteral("border:none"));
    }
    dialog->SetContentWnd(content);
    dialog->show();
}

void ShowMessageTip::showOCRHintTip(QWidget *parent)
{
    // The sizes depend on each other: 770 less the side margins of 69 each leaves 632, the width
    // of the picture. In height, 684 - 45 (margin) - 14 (spacing) - 26 (title) - 24 (gap) - 546
    // (picture) leaves 29 for the check box.
    static const HintLayout layout{kOcrHintKey,        APPLICATION_OCR,  QSize(770, 750), QSize(770, 684),
                                   QMargins(69, 45, 69, 0), "图像文字识别模型操作步骤说明", &kOcrPicture, nullptr,
                                   true};
    showHint(parent, layout);
}

void ShowMessageTip::showBlendHintTip(QWidget *parent)
{
    static const HintLayout layout{kBlendHintKey,      APPLICATION_BLEND, QSize(670, 598), QSize(670, 542),
                                   QMargins(40, 45, 40, 0), "混合模型标注方式说明", &kLabelPicture,
                                   &kLabelTypePicture, false};
    showHint(parent, layout);
}

void ShowMessageTip::showManualMarkTypeHintTip(QWidget *parent)
{
    // Same pictures and sizes as the blend hint, but its own key, so dismissing one for good
    // leaves the other on.
    static const HintLayout layout{kManualMarkTypeHintKey, APPLICATION_DETECTION, QSize(670, 598), QSize(670, 542),
                                   QMargins(40, 45, 40, 0), "标注示例说明", &kLabelPicture, &kLabelTypePicture,
                                   false};
    showHint(parent, layout);
}

void ShowMessageTip::showNewUserGuideTip(QWidget *parent)
{
    if (!parent)
        return;
    if (!CDataCenter::instance()->IsShowPopup(kNewUserGuideKey))
        return;
    // The form belongs to the dialog's widgets; drop it with them.
    delete m_guideDialog.data();
    m_guideForm.reset();

    auto *dialog = new Lumafold::CBaseDialog(parent);
    m_guideDialog = dialog;
    dialog->setObjectName(QStringLiteral("m_BaseDialog"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->setFixedSize(431, 444);
    dialog->HideTitle();

    QWidget *content = dialog->GetSetUpUiWidget();
    // The form is no widget: it only points to those setupUi() creates under content. Deleting the
    // dialog frees them but not the form, hence the separate reset above.
    m_guideForm.reset(new Ui::NewGuidanceTipsWidget);
    m_guideForm->setupUi(content);
    m_guideForm->viewNext->setExpand(false, 96, 192);
    m_guideForm->viewNext->setFixedSize(130, 32);
    m_guideForm->chooseCheckBox->setFixedSize(123, 16);

    auto *closeButton = new Lumafold::CIconPushButton(content);
    closeButton->setObjectName(QStringLiteral("guideCloseBtn"));
    closeButton->setFixedSize(24, 24);
    closeButton->setIconSize(QSize(24, 24));
    closeButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    // Placed by hand, outside any layout: the button spans x 400 to 424 against a dialog width of
    // 431, so another width means another position.
    closeButton->move(400, 15);
    connect(closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
    // Its own close button in place of the hidden title's.
    dialog->setEscapeButton(closeButton);

    QCheckBox *checkBox = m_guideForm->chooseCheckBox;
    connectDoNotShowAgain(checkBox, kNewUserGuideKey);
    // Queued, so the step runs after the click has been handled. With the dialog as context, a
    // call still queued when the dialog is deleted is dropped, and the captured box and dialog are
    // not used after their end.
    connect(
        m_guideForm->viewNext, &QPushButton::clicked, dialog,
        [this, checkBox, dialog]() {
            // True while the box is not ticked, the same value the box stores as show status.
            emit NextMarkGuideStep(checkBox->checkState() != Qt::Checked);
            dialog->accept();
        },
        Qt::QueuedConnection);

    // Comes after the connection, but stores at most "show", which is what IsShowPopup() has just
    // answered.
    checkBox->setChecked(false);
    dialog->show();
}

QUrl ShowMessageTip::accountPageUrl(const QString &platformAddress)
{
    QString address = platformAddress.trimmed();
    // Cuts all trailing slashes, so that exactly one stands before the path. An empty address
    // leaves the bare path, a URL without a scheme.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return QUrl(address + QStringLiteral("/account-center/account"));
}

void ShowMessageTip::showUnverifiedUserTip(int, const QString &text)
{
    if (!m_mainWidget)
        return;
    auto *dialog = new Lumafold::CModalTipDialog(m_mainWidget);
    dialog->setObjectName(QStringLiteral("unverifiedUserDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->setContentTitle(QString::fromUtf8("用户未认证"));
    dialog->setContentText(text);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("前往认证"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    // The browser opens the page; no command line is built from the address.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, dialog, []() {
        // Read at the click, so the address is the one in force then, not when the dialog was
        // built.
        const QUrl url = accountPageUrl(QString::fromStdString(TalveroCore::platformAddress()));
        // An address without a scheme, an empty one included, opens nothing.
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            QDesktopServices::openUrl(url);
    });
    // Blocks until the dialog is closed. The result is not needed, as the confirm button's own
    // handler opens the page.
    dialog->exec();
    // Closed dialogs are not kept around for the life of the main window.
    dialog->deleteLater();
}
