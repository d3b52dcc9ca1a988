#pragma once

#include <QFrame>

namespace Lumafold {
class CLabel;
}

// The selection frame of a thumbnail in multi-selection: a blue border and a
// check badge in the top-right corner while selected. A user click toggles
// and reports the state; the owner's setSelected does not report.
class CSelectMaskWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CSelectMaskWidget(QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }

signals:
    void signalMouseButtonPress(bool IsSelected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState();
    void placeBadge();

    Lumafold::CLabel *m_pMarkLabel = nullptr;
    bool m_bSelected = false;
};
