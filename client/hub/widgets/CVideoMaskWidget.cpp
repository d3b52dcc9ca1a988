/*
 * Lays a delete button, a play icon and a read-only time field over a video thumbnail, all
 * children that Qt deletes with the cover. Clicks on the delete button and presses on the cover
 * leave as two separate signals. Only the time field changes later, through setDuration.
 */
#include "hub/widgets/CVideoMaskWidget.h"

#include "hub/widgets/CPictureMaskWidget.h"

#include "CLabel.h"
#include "CPrimaryButton.h"

#include <QPixmap>
#include <QTimeEdit>

#include <algorithm>

CVideoMaskWidget::CVideoMaskWidget(QWidget *parent)
    : CMaskingWidget(parent)
{
    if (!m_pDeleteBtn) {
        m_pDeleteBtn = CPictureMaskWidget::createDeleteButton(this);
        connect(m_pDeleteBtn, &QPushButton::clicked, this, &CVideoMaskWidget::signalDelteBtnClicked);
    }
    if (!m_pPlayLabel) {
        m_pPlayLabel = new Lumafold::CLabel(this);
        m_pPlayLabel->setObjectName(QStringLiteral("maskVideoPlayLabel"));
        m_pPlayLabel->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/ico_vedio_play_W_m_nor.png")));
        m_pPlayLabel->setGeometry(99, 41, 48, 48);
        m_pPlayLabel->setStyleSheet(QStringLiteral("#maskVideoPlayLabel{background-color: transparent;}"));
    }
    if (!m_pTimeEdit) {
        m_pTimeEdit = new QTimeEdit(this);
        m_pTimeEdit->setObjectName(QStringLiteral("maskVideoTimeLabel"));
        m_pTimeEdit->setStyleSheet(QStringLiteral(
            "#maskVideoTimeLabel{background-color: transparent;border: none;font-family: Segoe UI;font-size: 12px;"
            "color: rgba(255,255,255,0.90);}"));
        // 50 px holds "hh:mm:ss" in the intended font; a wider stand-in font
        // gets the room it needs, still centred under the icon.
        m_pTimeEdit->ensurePolished();
        // The metrics are those of the style sheet's font only because the field was polished just
        // before.
        const int textWidth = m_pTimeEdit->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 6;
        m_pTimeEdit->setFixedSize(std::max(50, textWidth), 16);
        m_pTimeEdit->setAlignment(Qt::AlignCenter);
        m_pTimeEdit->setReadOnly(true);
        m_pTimeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_pTimeEdit->setDisplayFormat(tr("hh:mm:ss"));
        const QRect icon = m_pPlayLabel->geometry();
        // With a 50 px field the icon's centre x of 122 gives a left edge of 97, and its last row,
        // 88, gives a top of 91.
        m_pTimeEdit->move(icon.center().x() - m_pTimeEdit->width() / 2, icon.bottom() + 3);
        // Presses on the time fall through to the cover, so they raise signalFrameClicked too.
        m_pTimeEdit->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void CVideoMaskWidget::setDuration(const QTime &time)
{
    // QTime(0, 0) is valid and shows zeros; a default-built QTime is not valid.
    if (m_pTimeEdit && time.isValid())
        m_pTimeEdit->setTime(time);
}

void CVideoMaskWidget::mousePressEvent(QMouseEvent *event)
{
    emit signalFrameClicked();
    QFrame::mousePressEvent(event);
}
