#pragma once

#include "InheritVerInfo.h"

#include <QFrame>

class QLabel;

// One version card of the inheritance view: name, published state and
// creation date (162 x 73).
class InheritSetInfo : public QFrame
{
    Q_OBJECT
public:
    explicit InheritSetInfo(QWidget *parent = nullptr);

    void setVersionInfo(InheritVerInfo info);
    QString stateText() const;
    QString dateText() const;

private:
    void initUi();

    QLabel *m_nameLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_divider = nullptr;
};
