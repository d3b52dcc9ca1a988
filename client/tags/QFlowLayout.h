#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its widgets left to right in their size hints and starts a new line
// when the next one would pass the right edge; it never stretches them.
//
// The annotation tool has a layout of the same rule (FlowLayout in
// annotation-tool/data-model). The two stay apart on purpose: the tool and
// the client share no widget library to hold one copy, and this one also
// empties itself (clearItems) and counts both side margins in its minimum
// size, where the tool's doubles the left one.
class QFlowLayout : public QLayout
{
    Q_OBJECT

public:
    QFlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit QFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~QFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QLayoutItem *takeAt(int index) override;

    // Takes out every item; the widgets leave their parent but live on.
    void clearItems();

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem *> m_itemList;
    int m_hSpace;
    int m_vSpace;
};
