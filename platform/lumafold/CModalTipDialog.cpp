#include "CModalTipDialog.h"

#include "CFrame.h"
#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QShowEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Lumafold {

namespace {
constexpr int kPictureSize = 32;
constexpr int kModalTitleHeight = 32;

QString pictureOfModel(int model)
{
    switch (model) {
    case TipModelSuccess:
        return QStringLiteral(":/GuiPublic/Common/common_feedback_success_lg.svg");
    case TipModelFailure:
        return QStringLiteral(":/GuiPublic/Common/common_feedback_error_lg.svg");
    case TipModelQuestion:
    case TipModelAsk:
        return QStringLiteral(":/GuiPublic/Common/common_feedback_question_lg.svg");
    case TipModelWarning:
        return QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg");
    default:
        return QString();
    }
}

QSize sizeOfDialog(int size)
{
    return size == TipSizeMedium ? QSize(420, 200) : QSize(363, 168);
}
} // namespace

CModalTipDialog::CModalTipDialog(QWidget *parent)
    : CBaseDialogWithBottom(parent)
{
    setObjectName(QStringLiteral("m_modalTipDialog"));
    setTitleHeight(kModalTitleHeight);

    m_contentFrame = new CFrame(GetSetUpUiWidget());
    m_contentFrame->setObjectName(QStringLiteral("m_modalTipDialogContentFrame"));
    auto *layout = new QHBoxLayout(m_contentFrame);
    layout->setContentsMargins(24, 0, 24, 8);
    layout->setSpacing(12);
    m_pictureLabel = new CLabel(m_contentFrame);
    m_pictureLabel->setObjectName(QStringLiteral("m_modalTipDialogPicture"));
    m_pictureLabel->setFixedSize(kPictureSize, kPictureSize);
    layout->addWidget(m_pictureLabel, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 4, 0, 0);
    texts->setSpacing(8);
    m_titleText = new CLabel(m_contentFrame);
    m_titleText->setObjectName(QStringLiteral("m_modalTipDialogContentTitle"));
    QFont bold = m_titleText->font();
    bold.setBold(true);
    m_titleText->setFont(bold);
    m_titleText->setWordWrap(true);
    m_contentText = new CLabel(m_contentFrame);
    m_contentText->setObjectName(QStringLiteral("m_modalTipDialogContentText"));
    m_contentText->setWordWrap(true);
    m_contentText->setTextFormat(Qt::AutoText);
    m_contentText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_titleText);
    texts->addWidget(m_contentText, 1);
    layout->addLayout(texts, 1);
    SetContentWnd(m_contentFrame);

    setDialogModel(TipModelSuccess);
    resize(sizeOfDialog(TipSizeSmall));
}

void CModalTipDialog::setDialogModel(int model)
{
    const QString picture = pictureOfModel(model);
    if (picture.isEmpty())
        return;
    m_model = model;
    m_picturePath = picture;
    // Lets style sheets colour the kinds: [dialogModel="1"].
    setProperty("dialogModel", model);
    showPicture();
}

void CModalTipDialog::setContentTitle(const QString &title)
{
    m_titleText->setText(title);
    m_titleText->setVisible(!title.isEmpty());
}

void CModalTipDialog::setContentText(const QString &text)
{
    m_contentText->setText(text);
}

QString CModalTipDialog::contentTitle() const
{
    return m_titleText->text();
}

QString CModalTipDialog::contentText() const
{
    return m_contentText->text();
}

void CModalTipDialog::setDialogPicture(const QString &path)
{
    m_picturePath = path;
    showPicture();
}

void CModalTipDialog::setDialogSize(int size)
{
    resize(sizeOfDialog(size));
}

void CModalTipDialog::showEvent(QShowEvent *event)
{
    // Rendered again for the pixel ratio of the screen it now shows on.
    showPicture();
    CBaseDialogWithBottom::showEvent(event);
}

void CModalTipDialog::showPicture()
{
    m_pictureLabel->setPixmap(GetSvgImageByDPR(m_picturePath, QSize(kPictureSize, kPictureSize), devicePixelRatioF()));
}

} // namespace Lumafold
