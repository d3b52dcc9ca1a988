#include "CBaseDialog.h"

#include "CLabel.h"
#include "CPushButton.h"
#include "CShadowWidget.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

namespace Lumafold {

namespace {
constexpr int kTitleHeight = 44;
constexpr int kCloseButtonSize = 24;
// The base style's neutral6, the edge colour of the client's fields.
constexpr QRgb kEdgeColour = 0xFFC4C8D6;

// The dialog's 1 px edge, drawn over its parts: without a compositing
// manager there is no shadow, and a white dialog on a white page would have
// no edge at all. A translucent dialog (one with a shadow of its own, as the
// upload requirement notes) still paints its styled background as a plain
// rectangle, so it takes the same edge.
class DialogEdge : public QWidget
{
public:
    explicit DialogEdge(QDialog *dialog)
        : QWidget(dialog)
        , m_dialog(dialog)
    {
        setObjectName(QStringLiteral("dialogEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Resize:
            case QEvent::ChildAdded:
                follow();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor(kEdgeColour));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    void follow()
    {
        setGeometry(m_dialog->rect());
        raise();
    }

    QDialog *m_dialog;
};

} // namespace

CBaseDialog::CBaseDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("m_pTitleBar"));
    m_titleBar->setFixedHeight(kTitleHeight);
    m_titleBar->installEventFilter(this);
    m_titleLayout = new QHBoxLayout(m_titleBar);
    m_titleLayout->setContentsMargins(24, 0, 16, 0);
    m_titleLabel = new CLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("m_pTitleLabel"));
    m_closeBtn = new CPushButton(m_titleBar);
    m_closeBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_closeBtn->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    m_closeBtn->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_close.svg"));
    m_closeBtn->SetHoverIcon(QStringLiteral(":/GuiPublic/Common/common_close_hover.svg"));
    m_closeBtn->setIconSize(QSize(kCloseButtonSize, kCloseButtonSize));
    m_closeBtn->setFlat(true);
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    m_titleLayout->addWidget(m_titleLabel, 1);
    m_titleLayout->addWidget(m_closeBtn, 0, Qt::AlignVCenter);
    connect(m_closeBtn, &QPushButton::clicked, this, &QDialog::reject);

    m_setUpUiWidget = new QWidget(this);
    m_setUpUiWidget->setObjectName(QStringLiteral("m_pSetUpUiWidget"));

    m_mainLayout->addWidget(m_titleBar);
    m_mainLayout->addWidget(m_setUpUiWidget, 1);

    new DialogEdge(this);
}

void CBaseDialog::SetContentWnd(QWidget *w)
{
    if (w == m_contentWnd)
        return;
    QLayout *layout = m_setUpUiWidget->layout();
    if (m_contentWnd) {
        if (layout)
            layout->removeWidget(m_contentWnd);
        m_contentWnd->hide();
    }
    m_contentWnd = w;
    if (!w)
        return;
    if (w->parentWidget() != m_setUpUiWidget)
        w->setParent(m_setUpUiWidget);
    // Held by a layout rather than placed at a fixed geometry: so the
    // content's own size reaches the dialog, and a dialog that sizes itself
    // (adjustSize, a pop-over placed by its size hint) keeps all of it.
    // The layout is made here only: callers that lay out the content area
    // themselves never call this.
    if (!layout) {
        auto *fill = new QVBoxLayout(m_setUpUiWidget);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSpacing(0);
        layout = fill;
    }
    layout->addWidget(w);
    w->show();
}

void CBaseDialog::HideTitle()
{
    m_titleBar->hide();
}

void CBaseDialog::SetTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

void CBaseDialog::SetCloseBtnVisible(bool visible)
{
    m_closeBtn->setVisible(visible);
}

QPushButton *CBaseDialog::GetCloseBtn() const
{
    return m_closeBtn;
}

void CBaseDialog::setTitleContentsMargins(int left, int top, int right, int bottom)
{
    m_titleLayout->setContentsMargins(left, top, right, bottom);
}

void CBaseDialog::setTitleHeight(int height)
{
    m_titleBar->setFixedHeight(height);
}

void CBaseDialog::setEscapeButton(QAbstractButton *button)
{
    m_escapeButton = button;
}

void CBaseDialog::setEscapeIgnored(bool ignored)
{
    m_escapeIgnored = ignored;
}

QAbstractButton *CBaseDialog::escapeButton() const
{
    if (m_escapeIgnored)
        return nullptr;
    QAbstractButton *button = m_escapeButton ? m_escapeButton.data() : defaultEscapeButton();
    // A hidden or disabled way out cannot be pressed: nor can Escape press it.
    return button && button->isVisibleTo(this) && button->isEnabled() ? button : nullptr;
}

QAbstractButton *CBaseDialog::defaultEscapeButton() const
{
    return m_closeBtn->isVisibleTo(this) ? m_closeBtn : nullptr;
}

void CBaseDialog::dismiss()
{
    if (m_escapeIgnored)
        return;
    if (QAbstractButton *button = escapeButton())
        button->click();
    else if (m_escapeRejects && !m_escapeButton)
        reject();
}

void CBaseDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        dismiss();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CBaseDialog::closeEvent(QCloseEvent *event)
{
    // Only the window system's close is the user's; a close by code means
    // what QDialog makes of it.
    if (!event->spontaneous() || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    QPointer<CBaseDialog> self(this);
    dismiss();
    if (self && isVisible())
        event->ignore();
    else
        event->accept();
}

CShadowWidget *CBaseDialog::GetShadowWidget() const
{
    if (!m_shadowWidget)
        m_shadowWidget = new CShadowWidget(const_cast<CBaseDialog *>(this));
    return m_shadowWidget;
}

void CBaseDialog::centreOnOwnerWindow(QWidget *dialog)
{
    QWidget *owner = dialog ? dialog->parentWidget() : nullptr;
    if (!owner)
        return;
    owner = owner->window();
    QRect placed(QPoint(0, 0), dialog->size());
    placed.moveCenter(owner->geometry().center());
    if (QScreen *screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    }
    dialog->move(placed.topLeft());
}

void CBaseDialog::showEvent(QShowEvent *event)
{
    // Unmoved, the dialog is placed by Qt in the base class's handler; it
    // leaves the moved flag unset, so that the next showing places it again.
    const bool placed = testAttribute(Qt::WA_Moved);
    QDialog::showEvent(event);
    if (!event->spontaneous() && !placed) {
        centreOnOwnerWindow(this);
        setAttribute(Qt::WA_Moved, false);
    }
}

void CBaseDialog::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}

bool CBaseDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragOffset = mouse->globalPos() - frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging)
                move(static_cast<QMouseEvent *>(event)->globalPos() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Lumafold
