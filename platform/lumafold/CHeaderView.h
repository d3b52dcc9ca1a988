#pragma once

// The header of the Lumafold tables, with optional filter buttons at the
// right end of chosen sections. A column's filter button is made once and
// handed out again on every later call, also after the model was replaced.

#include <QHeaderView>
#include <QMap>
#include <QPointer>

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

protected:
    void updateGeometries() override;

private:
    void placeFilterButtons();
    void setButtonActive(QPushButton *button, bool active);

    QMap<int, QPointer<QPushButton>> m_filterButtons;
};

} // namespace Lumafold
