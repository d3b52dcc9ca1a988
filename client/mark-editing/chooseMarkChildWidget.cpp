/*
 * Draws one card of a chooser and turns mouse events into border changes and signals that carry
 * the card's number. Entering an enabled, unselected card removes its border and leaving it brings
 * the grey one back; a selected card keeps its blue border and stays silent. A click is just
 * reported: the card does not select itself, so whoever listens must call setSelected on the
 * cards. The static showHoverShadow moves the shadow between a pair of cards.
 */
#include "mark-editing/chooseMarkChildWidget.h"

#include "hub/widgets/HoverLook.h"

#include "CLabel.h"
#include "lumafold/CustomShadowEffect.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// The rules name the frame, because a bare border rule would pass down to the labels inside it as
// well. They stop working if the frame's object name changes.
const char kGreyBorder[] = "#m_MarkTipsFrame{border: 1px solid rgba(0, 0, 0, 0.12);}";
const char kNoBorder[] = "#m_MarkTipsFrame{border: none;}";
const char kSelectedBorder[] = "#m_MarkTipsFrame{border: 1px solid #3569f4;}";

} // namespace

chooseMarkChildWidget::chooseMarkChildWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chooseMarkChildWidget"));
    setFixedSize(294, 282);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("m_MarkTipsFrame"));
    m_frame->setStyleSheet(QStringLiteral("#m_MarkTipsFrame\n{\nborder: 1px solid rgba(0,0,0,0.12);\n}"));
    grid->addWidget(m_frame, 0, 0);
    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *pictureRow = new QHBoxLayout();
    pictureRow->setSpacing(6);
    pictureRow->setContentsMargins(0, 35, 0, 0);
    m_picture = new QLabel(m_frame);
    m_picture->setObjectName(QStringLiteral("chooseMarkChildlabel"));
    m_picture->setFixedSize(86, 86);
    // Equal expanding spacers on both sides keep the picture centred; the title row does the same.
    pictureRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pictureRow->addWidget(m_picture);
    pictureRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(pictureRow);
    column->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    m_title = new Lumafold::CLabel(m_frame);
    m_title->setObjectName(QStringLiteral("MarkChildTypeLable"));
    m_title->setFixedHeight(24);
    m_title->setStyleSheet(QStringLiteral("#MarkChildTypeLable\n{font-size: 16px;\ncolor: #000000;\n"
                                          "text-align: center;\nline-height: 10px;\nfont-weight:500;\n}"));
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(m_title);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(titleRow);
    column->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *describeRow = new QHBoxLayout();
    describeRow->setSpacing(0);
    m_describe = new Lumafold::CLabel(m_frame);
    m_describe->setObjectName(QStringLiteral("MarkChildDescribeLabel"));
    // The width fills the card exactly: 26 + 242 + 26 = 294.
    m_describe->setFixedWidth(242);
    describeRow->addItem(new QSpacerItem(26, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    describeRow->addWidget(m_describe);
    describeRow->addItem(new QSpacerItem(26, 26, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // The description takes the height that is left. The rows above use 35 + 86 + 13 + 24 + 13 =
    // 171 of the card's 282, which leaves about 111.
    column->addLayout(describeRow, 1);

    m_describe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_describe->setWordWrap(true);
    // In a style sheet a class inside a namespace is written with two hyphens, since colons
    // already have a meaning in selectors.
    m_describe->setStyleSheet(QStringLiteral("Lumafold--CLabel#MarkChildDescribeLabel{padding-left:16px;}"));
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void chooseMarkChildWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

void chooseMarkChildWidget::setDescribe(const QString &describe)
{
    m_describe->setText(describe);
}

void chooseMarkChildWidget::setPicture(const QString &path)
{
    if (path.isEmpty())
        m_picture->setStyleSheet(QStringLiteral("#chooseMarkChildlabel{border-image: none;}"));
    else
        m_picture->setStyleSheet(QStringLiteral("#chooseMarkChildlabel{border-image: url(%1);}").arg(path));
    m_picture->style()->unpolish(m_picture);
    m_picture->style()->polish(m_picture);
}

// Replaces the frame's entire sheet, so one border rule is in force at a time.
void chooseMarkChildWidget::setFrameStyle(const QString &styleSheet)
{
    m_frame->setStyleSheet(styleSheet);
    m_frame->style()->unpolish(m_frame);
    m_frame->style()->polish(m_frame);
    update();
}

// Until the first change of state this gives the constructor's sheet, whose text differs from
// kGreyBorder though it draws the same border. Comparing the strings would tell them apart.
QString chooseMarkChildWidget::frameStyleSheet() const
{
    return m_frame->styleSheet();
}

void chooseMarkChildWidget::setSelected(bool selected)
{
    m_selected = selected;
    // A card that is let go while enabled gets no border, the same look as under the pointer; its
    // next leave event turns the border grey. A disabled card goes grey at once, because enter and
    // leave don't change its border.
    if (selected)
        setFrameStyle(QString::fromLatin1(kSelectedBorder));
    else
        setFrameStyle(QString::fromLatin1(isEnabled() ? kNoBorder : kGreyBorder));
}

void chooseMarkChildWidget::paintEvent(QPaintEvent *event)
{
    // The background comes first, so that whatever is painted later lies over it.
    paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

// Call it from the paint event of the same widget: the painter opens on that widget, which Qt
// allows only while it is being painted.
void chooseMarkChildWidget::paintStyleSheetBackground(QWidget *widget)
{
    // Style sheets on a plain QWidget need the widget primitive drawn by hand.
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void chooseMarkChildWidget::enterEvent(QEvent *event)
{
    // The same test guards enterEvent and leaveEvent, so hover never overwrites the border of a
    // selected card.
    if (!m_selected && isEnabled()) {
        setFrameStyle(QString::fromLatin1(kNoBorder));
        emit SignalMarkChildWidgetEntered(m_index);
    }
    QWidget::enterEvent(event);
}

void chooseMarkChildWidget::leaveEvent(QEvent *event)
{
    if (!m_selected && isEnabled()) {
        setFrameStyle(QString::fromLatin1(kGreyBorder));
        emit SignalMarkChildWidgeteaved();
    }
    QWidget::leaveEvent(event);
}

void chooseMarkChildWidget::mousePressEvent(QMouseEvent *event)
{
    // buttons() holds all the buttons that are down, so a left press counts only when no other
    // button is held. The base class then ignores the press, which lets it travel on to the
    // parent.
    if (event->buttons() == Qt::LeftButton && isEnabled())
        emit SignalMouseClick(m_index);
    QWidget::mousePressEvent(event);
}

void chooseMarkChildWidget::showHoverShadow(QWidget *chooser, chooseMarkChildWidget *first,
                                            chooseMarkChildWidget *second, int index)
{
    // A card whose number was never set reports -1, which leaves both shadows as they are.
    if (index != 1 && index != 2)
        return;
    // The entered card's shadow rises and the other's goes; both change in
    // place. The enter may come while the chooser is being shown and Qt walks
    // its children, the shadows among them: a replaced shadow would be
    // deleted under Qt's feet.
    for (chooseMarkChildWidget *card : {first, second}) {
        // True for the card the index names. With index 2 the first card gives true == false, so
        // it is dark, and the second gives false == false, so it is lit.
        const bool hovered = (card == first) == (index == 1);
        Lumafold::CustomShadowEffect *shadow = Lumafold::CustomShadowEffect::keptOn(card, chooser);
        const QColor colour = hovered ? QColor(242, 244, 255, 255) : QColor(Qt::transparent);
        // Zero blur and a transparent colour make the other card's shadow invisible while its
        // effect object stays in place for the next hover.
        shadow->setTopBlurRadius(hovered ? 20 : 0);
        shadow->setBottomBlurRadius(hovered ? 20 : 0);
        shadow->setColor(colour);
        shadow->setBottomColor(colour);
        shadow->setTopOffset(0, 0);
        shadow->setBottomOffset(0, 0);
    }
    chooser->update();
}
