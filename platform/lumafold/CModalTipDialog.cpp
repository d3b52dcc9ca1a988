/*
 * Builds a prompt from a picture beside a title and a text, and sizes it to what it has to say.
 * Setters fill the labels at once, but the dialog grows only in fitToText(), which setVisible()
 * runs before the base class shows a hidden dialog. Texts and sizes should therefore be set before
 * showing, or fitToText() called again afterwards. The picture path is the one source for the
 * picture, which is rendered again at each show.
 */
#include "CModalTipDialog.h"

#include "CFrame.h"
#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QShowEvent>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Lumafold {

namespace {
constexpr int kPictureSize = 32;
constexpr int kModalTitleHeight = 32;
constexpr int kContentLeft = 24;
constexpr int kContentRight = 24;
constexpr int kPictureSpacing = 12;
// Wider lines than this wrap: a message stays a box, not a banner.
constexpr int kWidestDialog = 600;

// The width a label's text takes unwrapped: its longest line.
int unwrappedWidth(const QLabel *label)
{
    // A hidden or empty label asks for no width, so a dialog without a title is measured by its
    // text alone.
    if (label->isHidden() || label->text().isEmpty())
        return 0;
    QTextDocument document;
    // The document's default margin would be counted into the width.
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    // The same test that a label with Qt::AutoText makes, so that markup is measured as it is
    // drawn and not as its source.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich)
        document.setHtml(label->text());
    else
        document.setPlainText(label->text());
    // Rounded up, as a label a fraction of a pixel too narrow would wrap its last word.
    return int(std::ceil(document.idealWidth()));
}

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
        // The empty path tells setDialogModel() that the kind is unknown.
        return QString();
    }
}

QSize sizeOfDialog(int size)
{
    // Any value other than TipSizeMedium gives the small size.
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
    layout->setContentsMargins(kContentLeft, 0, kContentRight, 8);
    layout->setSpacing(kPictureSpacing);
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
    // Room for the frame the dialog draws round its parts.
    mainLayout()->setContentsMargins(1, 1, 1, 1);

    setDialogModel(TipModelSuccess);
    resize(sizeOfDialog(TipSizeSmall));
}

void CModalTipDialog::setDialogModel(int model)
{
    const QString picture = pictureOfModel(model);
    // Left before anything is stored, so kind, picture and property stay in step when the value is
    // unknown.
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
    // Hidden when empty, so that the layout keeps no row or spacing for it above the text.
    m_titleText->setVisible(!title.isEmpty());
}

void CModalTipDialog::setContentText(const QString &text)
{
    m_contentText->setText(text);
}

void CModalTipDialog::setContentTextSelectable(bool selectable)
{
    m_contentText->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                      : Qt::NoTextInteraction);
}

bool CModalTipDialog::isContentTextSelectable() const
{
    return m_contentText->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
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
    // The kind stays as it is; a later setDialogModel() with a known kind replaces this picture
    // again.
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

void CModalTipDialog::fitToText()
{
    // Measured in the fonts the style sheets give.
    ensurePolished();
    // Everything beside the text in a row: the two 1 pixel dialog margins, content margins,
    // picture and gap, 2 + 24 + 32 + 12 + 24 = 94. It must follow the margins set in the
    // constructor.
    const int chrome = 2 + kContentLeft + kPictureSize + kPictureSpacing + kContentRight;
    const int lines = std::max(unwrappedWidth(m_titleText), unwrappedWidth(m_contentText));
    // From a width of 363, a longest line of 300 gives 394; one of 900 would give 994 and is held
    // to 600, where it wraps. A dialog already 700 wide stays at 700, as the limit applies only to
    // growth.
    const int width = std::max(this->width(), std::min(lines + chrome, kWidestDialog));
    // Through every layout between the texts and the dialog, so that the
    // height is the one the texts need at that width now, not at the next
    // pass of the event loop.
    for (QWidget *widget = m_contentText->parentWidget(); widget; widget = widget->parentWidget()) {
        if (QLayout *own = widget->layout()) {
            // Drops the cached size hints and computes them anew, from the inside out, because
            // each outer layout builds on the hints of the inner ones.
            own->invalidate();
            own->activate();
        }
        if (widget == this)
            break;
    }
    QLayout *outer = layout();
    // The labels wrap, so the height depends on the width chosen above; the plain size hint serves
    // only a layout that has no such dependence.
    const int needed = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : outer->totalSizeHint().height();
    const QSize size(width, std::max(this->height(), needed));
    if (size == this->size())
        return;
    // Equal limits mean a size fixed by the caller. A plain resize() would be held to it, so the
    // larger size is fixed in its place.
    if (minimumSize() == maximumSize()) {
        setFixedSize(size);
        return;
    }
    // The maximum is raised first, or it would cut the new size down.
    setMaximumSize(maximumSize().expandedTo(size));
    resize(size);
}

void CModalTipDialog::setVisible(bool visible)
{
    // Before the base class places the dialog, so that it is centred at its
    // final size.
    if (visible && !isVisible())
        fitToText();
    CBaseDialogWithBottom::setVisible(visible);
}

void CModalTipDialog::showPicture()
{
    // Rendered for the current pixel ratio, so the picture stays sharp on a scaled screen.
    m_pictureLabel->setPixmap(GetSvgImageByDPR(m_picturePath, QSize(kPictureSize, kPictureSize), devicePixelRatioF()));
}

} // namespace Lumafold
