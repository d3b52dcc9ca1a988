#include "hub/widgets/AIModelTipsWidget.h"

#include "CFrame.h"
#include "CLabel.h"
#include "lumafold/CShadowWidget.h"
#include "LumafoldGlobal.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 40;
}

AIModelTipsWidget::AIModelTipsWidget(QWidget *parent)
    : Lumafold::CBaseDialogWithBottom(parent)
{
    HideTitle();
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, true);
    SetConfirmBtnVisible(false);
    SetCancelBtnVisible(true);
    setStyleSheet(QStringLiteral("border:none"));

    m_contentFrame = new Lumafold::CFrame(GetSetUpUiWidget());
    m_contentFrame->setObjectName(QStringLiteral("m_modalTipDialogContentFrame"));
    m_contentFrame->setStyleSheet(QStringLiteral("Lumafold--CFrame#m_modalTipDialogContentFrame {"
                                                 "                    background-color:transparent;"
                                                 "                    border:none;"
                                                 "                 }"));
    m_contentFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_iconLabel = new Lumafold::CLabel(m_contentFrame);
    m_iconLabel->setFixedSize(kIconSize, kIconSize);
    setInfoIcon();

    m_titleLabel = new Lumafold::CLabel(m_contentFrame);
    m_titleLabel->setObjectName(QStringLiteral("m_modalTipDialogContentTitle"));
    m_titleLabel->setWordWrap(true);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_textLabel = new Lumafold::CLabel(m_contentFrame);
    m_textLabel->setObjectName(QStringLiteral("m_modalTipDialogContentText"));
    m_textLabel->setWordWrap(true);
    m_textLabel->setStyleSheet(QStringLiteral("Lumafold--CLabel#m_modalTipDialogContentText {"
                                              "                    color: rgba(0, 0, 0, 0.7);"
                                              "                    background-color: transparent;"
                                              "                 }"));

    auto *textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    textColumn->addWidget(m_titleLabel);
    textColumn->addWidget(m_textLabel);
    textColumn->addStretch();

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 4, 0, 0);
    iconColumn->addWidget(m_iconLabel);
    iconColumn->addStretch();

    auto *row = new QHBoxLayout(m_contentFrame);
    // Room below the text too: the last line would otherwise touch the
    // line above the buttons.
    row->setContentsMargins(40, 36, 40, 20);
    row->setSpacing(16);
    row->addLayout(iconColumn);
    row->addLayout(textColumn);
    SetContentWnd(m_contentFrame);

    if (Lumafold::CShadowWidget *shadow = GetShadowWidget()) {
        shadow->setWidget(this, 2);
        shadow->setShadowMode(1);
        shadow->setAutoShow(true);
    }

    const Qt::Alignment alignment = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    m_titleLabel->setAlignment(alignment);
    m_textLabel->setAlignment(alignment);

    setInfoIcon();
    m_titleLabel->setText(QString::fromUtf8("信息"));
    m_textLabel->show();
    m_titleLabel->show();
    SetConfirmBtnVisible(true);
    m_textLabel->SetText(QString());
}

void AIModelTipsWidget::setInfoIcon()
{
    m_iconLabel->setPixmap(Lumafold::GetSvgImageByDPR(QStringLiteral(":/GuiPublic/Common/common_feedback_info_lg.svg"),
                                                      QSize(kIconSize, kIconSize), devicePixelRatioF()));
}

void AIModelTipsWidget::setTitleText(const QString &text)
{
    m_titleLabel->setText(text);
    m_titleText = text;
    fitToContent();
}

void AIModelTipsWidget::setContentText(const QString &text)
{
    m_textLabel->setText(text);
    fitToContent();
}

void AIModelTipsWidget::fitToContent()
{
    QLayout *outer = layout();
    if (!outer)
        return;
    // Measured with the fonts the style gives, and through every layout
    // between the texts and the dialog: on a dialog not yet shown, a changed
    // text would reach the outer layouts only at the next event loop pass.
    ensurePolished();
    for (QWidget *widget = m_textLabel->parentWidget(); widget; widget = widget->parentWidget()) {
        if (QLayout *own = widget->layout()) {
            own->invalidate();
            own->activate();
        }
        if (widget == this)
            break;
        widget->updateGeometry();
    }
    // adjustSize() would take the height for the width the texts would like,
    // then clamp the width to a width the caller fixed (the picture page
    // fixes 450): the wrapped text would need more lines than it got. The
    // height is taken for the width the dialog will really have.
    const int width = qBound(minimumWidth(), sizeHint().width(), maximumWidth());
    const int height = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : sizeHint().height();
    resize(width, qBound(minimumHeight(), height, maximumHeight()));
}

QString AIModelTipsWidget::contentText() const
{
    return m_textLabel->text();
}
