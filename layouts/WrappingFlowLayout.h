#pragma once

#include <QLayout>
#include <QList>

// Places its items left to right in their size hints and starts a new line
// when the next one would pass the right edge; it never stretches them.
// A single item wider than the rectangle keeps a line of its own.
//
// A spacing of -1 asks the parent (a widget's style or a layout's spacing),
// and failing that each item widget's style.
class WrappingFlowLayout : public QLayout
{
public:
    // How the contents margins enter the minimum size: each side's own
    // margin, or twice the left one on both axes (the annotation tool's
    // panels were sized that way and keep it).
    enum class MinimumMargins { EachSide, LeftTwice };

    WrappingFlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing, MinimumMargins minimumMargins);
    ~WrappingFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

    // Takes out every item; the widgets leave their parent but live on.
    void clearItems();

    // Items of one size (thumbnails) fill the width: as many columns as fit
    // with the horizontal spacing between them, the width left over spread
    // between the columns, so that the first starts at the left edge and
    // the last ends at the right one. Hidden items take no place.
    void setFillsWidth(bool fills);
    bool fillsWidth() const { return m_fillsWidth; }

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int doColumnLayout(const QRect &effective, bool testOnly) const;
    // The spacing of an item, asked of its widget's style when the layout
    // has none of its own; never negative.
    int itemSpacing(QLayoutItem *item, Qt::Orientation orientation) const;

    QList<QLayoutItem *> m_itemList;
    int m_hSpace;
    int m_vSpace;
    MinimumMargins m_minimumMargins;
    bool m_fillsWidth = false;
};
