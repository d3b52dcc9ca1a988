#include "CHeaderView.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace Lumafold {

namespace {
constexpr int kHeaderButtonSize = 16;
constexpr int kRightMargin = 6;
const QColor kIdleColour(0x99, 0x99, 0x99);
const QColor kActiveColour(0x35, 0x69, 0xF4);

// A funnel, drawn here so that the header needs no picture file.
QIcon filterIcon(const QColor &colour)
{
    QPixmap pixmap(kHeaderButtonSize * 2, kHeaderButtonSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2.0, 2.0);
    QPainterPath funnel;
    funnel.moveTo(2, 3);
    funnel.lineTo(14, 3);
    funnel.lineTo(9.5, 8.5);
    funnel.lineTo(9.5, 13.5);
    funnel.lineTo(6.5, 12);
    funnel.lineTo(6.5, 8.5);
    funnel.closeSubpath();
    painter.fillPath(funnel, colour);
    painter.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}
} // namespace

CHeaderView::CHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    connect(this, &QHeaderView::sectionResized, this, &CHeaderView::placeFilterButtons);
    connect(this, &QHeaderView::sectionMoved, this, &CHeaderView::placeFilterButtons);
    connect(this, &QHeaderView::sectionCountChanged, this, &CHeaderView::placeFilterButtons);
    connect(this, &QHeaderView::geometriesChanged, this, &CHeaderView::placeFilterButtons);
}

void CHeaderView::SetFliterButton(int column)
{
    if (column < 0)
        return;
    if (!m_filterButtons.value(column).isNull()) {
        placeFilterButtons();
        return;
    }
    auto *button = new QPushButton(viewport());
    button->setObjectName(QStringLiteral("m_pFilterBtn"));
    button->setFixedSize(kHeaderButtonSize, kHeaderButtonSize);
    button->setIconSize(QSize(kHeaderButtonSize, kHeaderButtonSize));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    setButtonActive(button, false);
    m_filterButtons.insert(column, button);
    placeFilterButtons();
}

QPushButton *CHeaderView::GetFliterButton(int column) const
{
    return m_filterButtons.value(column).data();
}

void CHeaderView::ChangeFliterButtonColor(int column)
{
    if (QPushButton *button = GetFliterButton(column))
        setButtonActive(button, true);
}

void CHeaderView::resetFliterButtonColor(int column)
{
    if (QPushButton *button = GetFliterButton(column))
        setButtonActive(button, false);
}

void CHeaderView::setButtonActive(QPushButton *button, bool active)
{
    button->setIcon(filterIcon(active ? kActiveColour : kIdleColour));
    // Lets style sheets tell the two looks apart: [active="true"].
    button->setProperty("active", active);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

// Qt forgets the header's size hint at every resize of a section, and so
// measures every title again each time the view places its parts: a
// stretched section resizes with every change of the view's width (the
// scroll bar coming or going, a page shown again).
QSize CHeaderView::sizeHint() const
{
    QVector<QVariant> sources = sizeHintSources();
    if (m_sizeHint.isValid() && sources == m_sizeHintSources)
        return m_sizeHint;
    // Measured as QHeaderView measures (the first and the last hundred shown
    // sections), not taken from it: its own kept hint outlives a section
    // hidden.
    QSize hint(0, 0);
    const int sections = count();
    int section = 0;
    for (int measured = 0; measured < 100 && section < sections; ++section) {
        if (isSectionHidden(section))
            continue;
        ++measured;
        hint = hint.expandedTo(sectionSizeFromContents(section));
    }
    for (int last = sections - 1, measured = 0; last >= std::max(section, sections - 100) && measured < 100; --last) {
        if (isSectionHidden(last))
            continue;
        ++measured;
        hint = hint.expandedTo(sectionSizeFromContents(last));
    }
    m_sizeHint = hint;
    m_sizeHintSources = std::move(sources);
    return m_sizeHint;
}

QVector<QVariant> CHeaderView::sizeHintSources() const
{
    QVector<QVariant> sources;
    QAbstractItemModel *source = model();
    const int sections = count();
    sources.reserve(4 + sections * 5);
    sources << qulonglong(quintptr(source)) << qulonglong(quintptr(style())) << font() << isSortIndicatorShown();
    for (int section = 0; section < sections; ++section) {
        const bool hidden = isSectionHidden(section);
        sources << hidden;
        if (hidden || !source)
            continue;
        // A picture by its key: pictures do not compare by their pixels.
        QVariant picture = source->headerData(section, orientation(), Qt::DecorationRole);
        if (picture.userType() == QMetaType::QIcon)
            picture = picture.value<QIcon>().cacheKey();
        else if (picture.userType() == QMetaType::QPixmap)
            picture = picture.value<QPixmap>().cacheKey();
        sources << source->headerData(section, orientation(), Qt::DisplayRole)
                << source->headerData(section, orientation(), Qt::FontRole) << picture
                << source->headerData(section, orientation(), Qt::SizeHintRole);
    }
    return sources;
}

void CHeaderView::changeEvent(QEvent *event)
{
    // A new style sheet or font measures the titles anew.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_sizeHint = QSize();
    QHeaderView::changeEvent(event);
}

void CHeaderView::updateGeometries()
{
    QHeaderView::updateGeometries();
    placeFilterButtons();
}

void CHeaderView::placeFilterButtons()
{
    for (auto it = m_filterButtons.cbegin(); it != m_filterButtons.cend(); ++it) {
        QPushButton *button = it.value().data();
        if (!button)
            continue;
        const int column = it.key();
        if (column >= count() || isSectionHidden(column)) {
            button->hide();
            continue;
        }
        const int sectionEnd = sectionViewportPosition(column) + sectionSize(column);
        const int x = sectionEnd - kRightMargin - kHeaderButtonSize;
        const int y = (viewport()->height() - kHeaderButtonSize) / 2;
        button->move(x, y);
        button->show();
    }
}

} // namespace Lumafold
