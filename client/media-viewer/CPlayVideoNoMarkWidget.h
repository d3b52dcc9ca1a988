#pragma once

// The large viewer's side panel for a picture without targets: a picture
// and "暂无目标".

#include <QWidget>

class CPlayVideoNoMarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPlayVideoNoMarkWidget(QWidget *parent = nullptr);
};
