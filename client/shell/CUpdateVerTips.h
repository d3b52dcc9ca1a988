#pragma once

#include "LoginDefine.h"

#include <QPixmap>
#include <QPoint>
#include <QScopedPointer>
#include <QWidget>

class QPushButton;
namespace Ui {
class CUpdateVerTips;
}

// Tells the user about a newer client version: number, update time, notes,
// and the buttons to update or (optional updates only) to put it off. It only
// displays: the window that shows it connects the buttons.
class CUpdateVerTips : public QWidget
{
    Q_OBJECT
public:
    explicit CUpdateVerTips(QWidget *parent = nullptr);
    ~CUpdateVerTips() override;

    void setVersionInfo(const ClientVerInfo &info);

    QPushButton *updateButton() const;
    QPushButton *cancelButton() const;
    QPushButton *closeButton() const;

    // The HTML of the notes box for a list of notes, numbered from 1.
    static QString notesHtml(const std::vector<std::string> &notes);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QScopedPointer<Ui::CUpdateVerTips> ui;
    QPixmap m_background;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
