#pragma once

// The header of the Lumafold tables, with optional filter buttons at the
// right end of chosen sections. A column's filter button is made once and
// handed out again on every later call, also after the model was replaced.

#include <QHeaderView>
#include <QMap>
#include <QPointer>
#include <QVariant>
#include <QVector>

class QPushButton;

namespace Lumafold {

class CHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    // Spellings kept: callers call these by their names.
    void SetFliterButton(int column);
    QPushButton *GetFliterButton(int column) const;   // null when none
    void ChangeFliterButtonColor(int column);         // active look
    void resetFliterButtonColor(int column);          // idle look

    // QHeaderView's size hint, kept while what it is measured from stays.
    QSize sizeHint() const override;

protected:
    void updateGeometries() override;
    void changeEvent(QEvent *event) override;

private:
    // What the size hint is measured from: the sections' titles, fonts,
    // pictures and given sizes, which of them are hidden, and the header's
    // own font and style.
    QVector<QVariant> sizeHintSources() const;
    void placeFilterButtons();
    void setButtonActive(QPushButton *button, bool active);

    QMap<int, QPointer<QPushButton>> m_filterButtons;
    mutable QSize m_sizeHint;
    mutable QVector<QVariant> m_sizeHintSources;
};

} // namespace Lumafold
