#pragma once

#include <QLabel>

// The arrow between two titles of the breadcrumb bar; its picture and width
// come from the application style sheet.
class AICrumbSeparator : public QLabel
{
    Q_OBJECT

public:
    explicit AICrumbSeparator(QWidget *parent = nullptr);
};
