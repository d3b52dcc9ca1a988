/*
 * Lays out two labels and a flat close button in a fixed-size row, and draws a rounded border
 * round them in custom colour mode. Mode and colour are kept separately, and a change to either
 * runs applyColour(), which recolours the labels and asks for the repaint that draws or drops the
 * border. A click on the button only emits a signal; removing the chip is up to the receiver.
 */
#include "CLabelWidget.h"

#include "CLabel.h"
#include "CPushButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace Lumafold {

CLabelWidget::CLabelWidget(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(4);
    m_firstLabel = new CLabel(this);
    m_firstLabel->setObjectName(QStringLiteral("m_pFirstLabel"));
    m_secondLabel = new CLabel(this);
    m_secondLabel->setObjectName(QStringLiteral("m_pSecondLabel"));
    m_closeBtn = new CPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_closeBtn->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_close.svg"));
    m_closeBtn->SetHoverIcon(QStringLiteral(":/GuiPublic/Common/common_close_hover.svg"));
    m_closeBtn->setIconSize(QSize(12, 12));
    m_closeBtn->setFixedSize(16, 16);
    m_closeBtn->setFlat(true);
    m_closeBtn->showHoverCursor(true);
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_firstLabel);
    layout->addWidget(m_secondLabel);
    layout->addWidget(m_closeBtn);
    m_firstLabel->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The chip sends itself along, so one slot can serve many chips and still tell which was
    // closed.
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { emit sigLabelWidgetClose(this); });
}

void CLabelWidget::setColorMode(int mode)
{
    m_colorMode = mode;
    applyColour();
}

void CLabelWidget::setCustomColor(const QColor &colour)
{
    // Kept in theme mode too, where it shows only once the mode becomes CustomColorMode.
    m_customColour = colour;
    applyColour();
}

void CLabelWidget::setLabelText(const QString &first, const QString &second)
{
    m_first = first;
    m_second = second;
    m_firstLabel->setText(first);
    // A hidden label takes neither width nor spacing in the layout, so a chip with one text has no
    // gap at its left.
    m_firstLabel->setVisible(!first.isEmpty());
    m_secondLabel->setText(second);
    adjustSize();
}

void CLabelWidget::setClosable(bool closable)
{
    m_closeBtn->setVisible(closable);
    adjustSize();
}

bool CLabelWidget::isClosable() const
{
    // Asks for the button's own hidden flag, since isVisible() would also be false while the chip
    // or a parent of it is not shown.
    return !m_closeBtn->isHidden();
}

void CLabelWidget::applyColour()
{
    for (CLabel *label : {m_firstLabel, m_secondLabel}) {
        QPalette palette = label->palette();
        // In theme mode the chip's own colour is written over the label's, which undoes an earlier
        // custom colour.
        palette.setColor(QPalette::WindowText, m_colorMode == CustomColorMode ? m_customColour
                                                                              : this->palette().color(QPalette::WindowText));
        label->setPalette(palette);
    }
    update();
}

void CLabelWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_colorMode != CustomColorMode)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_customColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen is centred on its path, so half a pixel of inset keeps the stroke inside the
    // widget: a 100 by 20 chip gets a path of 99 by 19 starting at 0.5, 0.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace Lumafold
