/*
 * Switches a small framed card between two style sheets on mouse events. Enter and leave change
 * the look until the first press sets m_pressed; nothing here clears that flag, so from then on
 * hovering is ignored.
 */
#include "InheritDateSetVer.h"

#include "hub/widgets/HoverLook.h"

#include "data-set-creation/CreationResources.h"

#include <QHBoxLayout>
#include <QLabel>

// The selector names the object so that border and background do not spread to the labels inside;
// it must match the object name set in initUi.
const char *const InheritDateSetVer::kNormalStyle =
    "#InheritDateSetVer{background-color: transparent;border: 1px solid #D8DBE6;border-radius:4px;}";
const char *const InheritDateSetVer::kGreyStyle =
    "#InheritDateSetVer{background-color: #eff0f2;border: 1px solid #D8DBE6;border-radius:4px;}";

InheritDateSetVer::InheritDateSetVer(QWidget *parent)
    : QFrame(parent)
{
    initCreationResources();
    initUi();
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void InheritDateSetVer::initUi()
{
    setObjectName(QStringLiteral("InheritDateSetVer"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(4);
    m_pIconLabel = new QLabel(this);
    m_pIconLabel->setObjectName(QStringLiteral("m_pIconLabel"));
    m_pIconLabel->setFixedSize(24, 24);
    m_pIconLabel->setStyleSheet(QStringLiteral("background-image: url(:/picture/Resources/picture/ico_auto_mark.svg);"));
    m_pTextLabel = new QLabel(QString::fromUtf8("V99(视频行为分析)"), this);
    m_pTextLabel->setObjectName(QStringLiteral("m_pTextLabel"));
    m_pTextLabel->setFixedHeight(20);
    m_pTextLabel->setStyleSheet(QStringLiteral("color:#425585;"));
    row->addWidget(m_pIconLabel);
    row->addWidget(m_pTextLabel);
    setStyleSheet(QString::fromLatin1(kNormalStyle));
    setFixedSize(172, 36);
}

void InheritDateSetVer::mousePressEvent(QMouseEvent *)
{
    if (m_pressed)
        return;
    m_pressed = true;
    // Set here too, since a press need not follow an enter event.
    setStyleSheet(QString::fromLatin1(kGreyStyle));
}

void InheritDateSetVer::enterEvent(QEvent *)
{
    if (!m_pressed)
        setStyleSheet(QString::fromLatin1(kGreyStyle));
}

void InheritDateSetVer::leaveEvent(QEvent *)
{
    // After a press, a leave must not bring the transparent background back.
    if (!m_pressed)
        setStyleSheet(QString::fromLatin1(kNormalStyle));
}
