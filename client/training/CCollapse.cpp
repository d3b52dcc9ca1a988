/*
 * A collapsible entry with a clickable title bar above a content area of fixed height. Clicks
 * reach it through an event filter on the title frame, and both clicks and setExpand go through
 * open() and close(), which keep m_expanded, the content's visibility and the arrow in agreement.
 * Opening is announced however it came about, while closing is announced only when the user
 * clicked.
 */
#include "training/CCollapse.h"

#include "CLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

CCollapse::CCollapse(int arrowMode, int contentHeight, QWidget *parent)
    : QWidget(parent)
    , m_arrowMode(arrowMode)
    , m_contentHeight(contentHeight)
{
    m_titleFrame = new QWidget(this);
    m_titleFrame->setObjectName(QStringLiteral("titleFrame"));
    m_titleFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_titleFrame->setFixedHeight(kTitleHeight);
    m_titleFrame->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the grey background and padding do not spread to the
    // labels inside; the name set above must match it.
    m_titleFrame->setStyleSheet(QStringLiteral("QWidget#titleFrame{background-color: #f5f5f5;padding-left:16px;}"));
    // The frame is a plain QWidget without a clicked signal, so its mouse events are picked up in
    // eventFilter.
    m_titleFrame->installEventFilter(this);

    m_arrowLabel = new Lumafold::CLabel(m_titleFrame);
    m_titleLabel = new Lumafold::CLabel(m_titleFrame);
    m_titleLabel->setText(QStringLiteral("Name"));
    m_arrowLabel->setFixedSize(24, 24);
    m_arrowLabel->setStyleSheet(arrowStyle(m_arrowMode, false));

    auto *titleLayout = new QHBoxLayout(m_titleFrame);
    titleLayout->setSpacing(4);
    titleLayout->setContentsMargins(12, 4, 12, 4);
    if (m_arrowMode) {
        titleLayout->addWidget(m_titleLabel);
        titleLayout->addStretch();
        titleLayout->addWidget(m_arrowLabel);
    } else {
        titleLayout->addWidget(m_arrowLabel);
        titleLayout->addWidget(m_titleLabel);
        titleLayout->addStretch();
    }

    m_contentFrame = new QWidget(this);
    m_contentFrame->setObjectName(QStringLiteral("contentFrame"));
    m_contentFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts hidden to agree with m_expanded = false. A hidden widget takes no room in the layout,
    // so a closed entry needs just the title height.
    m_contentFrame->hide();
    m_contentFrame->setFixedHeight(m_contentHeight);
    m_contentFrame->setAttribute(Qt::WA_StyledBackground);
    m_contentFrame->setStyleSheet(QStringLiteral("QWidget#contentFrame{background-color:#ffffff;}"));

    m_contentLabel = new Lumafold::CLabel(m_contentFrame);
    m_contentLabel->setObjectName(QStringLiteral("m_content"));
    m_contentLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_contentLabel->setText(QStringLiteral("内容区"));
    m_contentLabel->setWordWrap(true);
    // Qt style sheets write the namespace separator :: as --, so this selector matches the class
    // Lumafold::CLabel with the object name set above.
    m_contentLabel->setStyleSheet(QStringLiteral("Lumafold--CLabel#m_content{padding-left:16px;}"));
    auto *contentLayout = new QVBoxLayout(m_contentFrame);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_contentLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleFrame);
    layout->addWidget(m_contentFrame);
}

CCollapse::~CCollapse() = default;

// With a non-zero mode the arrow points up when open and down when closed; with mode 0 it points
// down when open and right when closed.
QString CCollapse::arrowStyle(int arrowMode, bool open)
{
    if (arrowMode)
        return open ? QStringLiteral("image:url(:/GuiPublic/Common/common_angle_up_sm.svg);")
                    : QStringLiteral("image:url(:/GuiPublic/Common/common_angle_down_sm.svg);");
    return open ? QStringLiteral("image:url(:/GuiPublic/Common/common_angle_down_sm.svg);")
                : QStringLiteral("image:url(:/GuiPublic/Common/common_angle_right_sm.svg);");
}

void CCollapse::setTitle(const QString &title)
{
    if (m_titleLabel)
        m_titleLabel->setText(title);
}

void CCollapse::setContent(const QString &content)
{
    if (m_contentLabel)
        m_contentLabel->setText(content);
}

// The index is handed back in both signals so that the receiver can tell entries apart; until it
// is set they carry -1.
void CCollapse::setIndex(int index)
{
    m_index = index;
}

// The signal goes out last, when the entry is already in its open state, so a slot connected
// directly can lay it out.
void CCollapse::open()
{
    m_expanded = true;
    m_contentFrame->show();
    m_arrowLabel->setStyleSheet(arrowStyle(m_arrowMode, true));
    emit signalAlreadyExpand(m_index);
}

// Emits nothing, so an owner can close entries through setExpand without being told of a collapse
// it caused itself.
void CCollapse::close()
{
    m_expanded = false;
    m_contentFrame->hide();
    m_arrowLabel->setStyleSheet(arrowStyle(m_arrowMode, false));
}

void CCollapse::setExpand(bool expand)
{
    // Asking for the current state does nothing, so signalAlreadyExpand is not repeated for an
    // entry that is already open.
    if (expand == m_expanded)
        return;
    if (expand)
        open();
    else
        close();
}

bool CCollapse::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_titleFrame) {
        if (m_expanded) {
            close();
            emit signalAlreadyCollapse(m_index);
        } else {
            open();
        }
    }
    // The base class returns false, so the title frame still receives the release.
    return QObject::eventFilter(watched, event);
}
