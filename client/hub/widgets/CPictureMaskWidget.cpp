#include "hub/widgets/CPictureMaskWidget.h"

#include "hub/widgets/WidgetResources.h"

#include "CPrimaryButton.h"

#include <QStyle>

namespace {

// Decoded once: a page of thumbnails makes a cover per picture, and a QIcon
// made from a file decodes it anew each time. Kept to the end of the
// process (made and used on the GUI thread only).
const QIcon &deleteIcon()
{
    static const QIcon *icon = new QIcon(QStringLiteral(":/picture/Resources/picture/mark_delete.png"));
    return *icon;
}

} // namespace

CPictureMaskWidget::CPictureMaskWidget(QWidget *parent)
    : CMaskingWidget(parent)
{
    if (!m_pDeleteBtn) {
        m_pDeleteBtn = createDeleteButton(this);
        connect(m_pDeleteBtn, &QPushButton::clicked, this, &CPictureMaskWidget::signalDelteBtnClicked);
    }
}

Lumafold::CPrimaryButton *CPictureMaskWidget::createDeleteButton(CMaskingWidget *cover)
{
    initWidgetResources();
    auto *button = new Lumafold::CPrimaryButton(cover);
    button->setObjectName(QStringLiteral("singleviewpartClickBtn"));
    button->setGeometry(216, 4, 28, 28);
    button->setIcon(deleteIcon());
    button->setIconSize(QSize(28, 28));
    button->setStyleSheet(QStringLiteral("Lumafold--CPrimaryButton#singleviewpartClickBtn{border-radius:12px;}"));
    button->showHoverCursor(true);
    return button;
}

void CPictureMaskWidget::mousePressEvent(QMouseEvent *event)
{
    emit signalFrameClicked();
    QFrame::mousePressEvent(event);
}
