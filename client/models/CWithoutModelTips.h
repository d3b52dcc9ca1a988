#pragma once

#include <QWidget>

// The model area's page for a kind without models. No operation of the
// area shows it; its button does nothing.
class CWithoutModelTips : public QWidget
{
    Q_OBJECT

public:
    explicit CWithoutModelTips(QWidget *parent = nullptr);
    ~CWithoutModelTips() override;
};
