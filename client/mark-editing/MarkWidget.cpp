/*
 * Builds the marking panel in code: a row of controls above a tinted area that holds the picture
 * widget. Calls about tags, pictures and marks are handed to that widget. The panel itself keeps
 * just the mark type, which decides the text of the shape label and the icon of the mark button.
 * setMarkTypeInfo should come before setPictureInfo, because the latter redraws the button with
 * the type known by then.
 */
#include "mark-editing/MarkWidget.h"

#include "mark-editing/MarkPictureWidget.h"

#include "CIconTextPushButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Any type but the rectangle reads as a quadrilateral, the same split MarkSet makes.
QString shapeText(int markType)
{
    return markType == MARKTYPE_RECT ? QStringLiteral("标注模型(不可更改):矩形")
                                     : QStringLiteral("标注模型(不可更改):四边形");
}

} // namespace

MarkWidget::MarkWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MarkWidgetClass"));
    setWindowTitle(QStringLiteral("MarkWidget"));
    resize(712, 484);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(16);
    // The side margins follow the platform's style, while the top and bottom ones are fixed.
    const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    row->setContentsMargins(side, 12, side, 10);
    m_markButton = new Lumafold::CIconTextPushButton(QStringLiteral("标注"), this);
    m_markButton->setObjectName(QStringLiteral("MarkBtn"));
    m_markButton->setMinimumSize(64, 20);
    m_markButton->setMaximumSize(64, 36);
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(QStringLiteral("MarkTypeLabel"));
    m_typeLabel->setMinimumSize(156, 20);
    m_clearButton = new Lumafold::CIconTextPushButton(QStringLiteral("清空标注框"), this);
    m_clearButton->setObjectName(QStringLiteral("ClearMarkBtn"));
    m_clearButton->setMinimumSize(120, 20);
    row->addWidget(m_markButton);
    row->addWidget(m_typeLabel);
    // The expanding spacer takes up the spare width and so keeps the clear button at the right
    // edge.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_clearButton);
    outer->addLayout(row);
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("widget_2"));
    // The height adds up from the layout below: 44 above the picture plus its minimum of 398 makes
    // 442.
    area->setMinimumSize(712, 442);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setObjectName(QStringLiteral("verticalLayout"));
    areaLayout->setSpacing(0);
    areaLayout->setContentsMargins(7, 44, 0, 0);
    m_picture = new MarkPictureWidget(area);
    m_picture->setObjectName(QStringLiteral("widget"));
    m_picture->setMinimumSize(707, 398);
    areaLayout->addWidget(m_picture);
    // With stretch 1 the picture area takes the extra height when the panel grows, and the row of
    // controls keeps its own.
    outer->addWidget(area, 1);

    // A plain child widget doesn't fill its background unless told to; the alpha of 128 then lets
    // about half of what lies behind show through.
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, QColor(231, 230, 255, 128));
    area->setPalette(palette);
    connect(m_markButton, &QPushButton::clicked, this, &MarkWidget::HandleClickMark);
    connect(m_clearButton, &QPushButton::clicked, this, &MarkWidget::HandleClickClickMark);
    m_clearButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    m_clearButton->setIconSize(QSize(24, 24));
    m_typeLabel->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 76)"));
    // Needed although the type is already the rectangle: setMarkTypeInfo returns early for an
    // unchanged type, so a rectangle data set would otherwise leave the label empty.
    m_typeLabel->setText(shapeText(MARKTYPE_RECT));
    // From here on the button is named MarkSelectBtn or MarkUnselectBtn; the name MarkBtn given
    // above no longer finds it.
    setMarkButtonSelected(true);
}

void MarkWidget::setMarkTypeInfo(int markType, _DataSetTagInfo_ &tags)
{
    // The tags go on even when the type is unchanged, since another data set may have the same
    // shape but other tags.
    m_picture->setDataSetTagInfo(markType, tags);
    if (markType == m_markType)
        return;
    m_markType = markType;
    m_typeLabel->setText(shapeText(markType));
}

// The record is a copy, so the picture size written into it further down does not reach the
// caller.
void MarkWidget::setPictureInfo(_DownloadPicInfo_ picture)
{
    m_picture->setPictureInfo(picture);
    setMarkButtonSelected(true);
}

void MarkWidget::setSelectTag(_MarkLabel_ tag)
{
    m_picture->setSelectTag(tag);
}

void MarkWidget::clearMark()
{
    m_picture->clearMark();
}

bool MarkWidget::getMarkInfo(_DownloadPicInfo_ &picture, QString &message)
{
    return m_picture->getMarkInfo(picture, message, true);
}

void MarkWidget::setNoTarget(bool on)
{
    m_picture->setNoTarget(on);
}

// Changes the look of the button alone: the object name for the style rules, and one of four icons
// by state and shape. The editor is not told.
void MarkWidget::setMarkButtonSelected(bool selected)
{
    m_markButton->setObjectName(selected ? QStringLiteral("MarkSelectBtn") : QStringLiteral("MarkUnselectBtn"));
    const bool rect = m_markType == MARKTYPE_RECT;
    const char *icon = selected ? (rect ? ":/picture/Resources/picture/mark_rect_select.png"
                                        : ":/picture/Resources/picture/mark_quadrilateral_select.png")
                                : (rect ? ":/picture/Resources/picture/mark_rect_unselect.svg"
                                        : ":/picture/Resources/picture/mark_quadrilateral_unselect.png");
    m_markButton->setIcon(QIcon(QString::fromLatin1(icon)));
    m_markButton->setIconSize(QSize(24, 24));
    // Style rules keyed on the new object name apply only after a re-polish.
    style()->unpolish(m_markButton);
    style()->polish(m_markButton);
}

// Not a toggle: a second click leaves the button selected.
void MarkWidget::HandleClickMark()
{
    setMarkButtonSelected(true);
}

void MarkWidget::HandleClickMove()
{
    setMarkButtonSelected(false);
}

void MarkWidget::HandleClickClickMark()
{
    m_picture->clearMark();
}
