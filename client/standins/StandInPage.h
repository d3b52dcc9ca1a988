#pragma once

#include <QWidget>

class QLabel;

// What every stand-in page of the home window shares: a white page with its
// title and one line that says which view it was last asked to show, so that
// the routes into the page are visible until the real page replaces it.
class StandInPage : public QWidget
{
    Q_OBJECT
public:
    StandInPage(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    // The view the page was last asked to show.
    QString viewText() const;

protected:
    void setViewText(const QString &text);
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_view = nullptr;
};
