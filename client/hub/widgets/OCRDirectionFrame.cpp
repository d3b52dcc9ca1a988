/*
 * Shows one picture that a click selects or deselects. A mouse button release reaches the frame's
 * own event filter, which flips m_selected, places the mark label and emits selectTypeChanged();
 * setSelected() updates the mark the same way but emits nothing. Painting reads the scaled copy
 * made by setImage() and the selected flag.
 */
#include "hub/widgets/OCRDirectionFrame.h"

#include "hub/widgets/WidgetResources.h"

#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>

OCRDirectionFrame::OCRDirectionFrame(QWidget *parent)
    : QFrame(parent)
{
    initWidgetResources();
    m_markLabel = new Lumafold::CLabel(this);
    m_markLabel->setObjectName(QStringLiteral("slectMarkLabel"));
    m_markLabel->setFixedSize(22, 22);
    m_markLabel->setStyleSheet(
        QStringLiteral("#slectMarkLabel{border-image: url(:/picture/Resources/picture/img_tag_pic_selected.png);}"));
    m_markLabel->hide();
    installEventFilter(this);
}

OCRDirectionFrame::~OCRDirectionFrame()
{
    delete m_image;
}

void OCRDirectionFrame::setImage(QImage *image)
{
    if (!image || image->isNull())
        return;
    delete m_image;
    // The longer side decides and the aspect ratio is kept: a 400x200 picture in a 100x80 frame
    // becomes 100x50. The frame's present size counts, so a later resize does not rescale the
    // copy.
    const QImage scaled = image->width() > image->height()
                              ? image->scaledToWidth(width(), Qt::SmoothTransformation)
                              : image->scaledToHeight(height(), Qt::SmoothTransformation);
    m_image = new QImage(scaled);
    update();
}

void OCRDirectionFrame::showMark()
{
    m_markLabel->setGeometry(width() - 21, 0, 22, 22);
    m_markLabel->setVisible(m_selected);
    update();
}

void OCRDirectionFrame::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    showMark();
}

bool OCRDirectionFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            m_selected = !m_selected;
            showMark();
            // Emitted after the flip, so a slot that reads isSelected() gets the new state.
            emit selectTypeChanged();
            break;
        case QEvent::Enter:
            setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::Leave:
            setCursor(Qt::ArrowCursor);
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void OCRDirectionFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_image) {
        // A copy larger than the frame gets offset 0 and is cut to its top-left part by the source
        // rectangle.
        const int x = std::max(0, (width() - m_image->width()) / 2);
        const int y = std::max(0, (height() - m_image->height()) / 2);
        painter.drawImage(QPoint(x, y), *m_image, QRect(0, 0, width(), height()));
    }
    if (m_selected) {
        painter.setPen(QPen(QColor(Lumafold::TransStyleSheetMark(QStringLiteral("#3569F4"), false)), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), 2, 2);
    }
}
