#pragma once

#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class TableTipsNameIndexWidget;
}

// The name cell of the tag count table: an indentation gap, the tag icon and
// the tag's name.
class TableTipsNameIndexWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TableTipsNameIndexWidget(QWidget *parent = nullptr);
    ~TableTipsNameIndexWidget() override;

    void setTipsName(int indent, const QString &name);
    QString tipsName() const;
    int indent() const;

private:
    QScopedPointer<Ui::TableTipsNameIndexWidget> m_ui;
};
