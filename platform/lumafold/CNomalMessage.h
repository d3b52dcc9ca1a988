#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace Lumafold {

// A toast: a small frameless window of its own (moved in screen coordinates
// even when it has a parent) with a state picture and a text. Each show starts
// its time-out; at the end it hides. A toast without a parent then frees
// itself; one with a parent stays, so its owner may show it again or delete it.
// A toast with a parent also hides as soon as its parent is hidden.
class CNomalMessage : public QWidget
{
    Q_OBJECT
public:
    explicit CNomalMessage(QWidget *parent = nullptr);

    void setMsgText(const QString &text);
    QString msgText() const;
    // 0 success (default), 1 failure, 2 failure shown as a warning, 3 information.
    void setState(int state);
    int state() const { return m_state; }
    // How long the toast stays after it is shown; the default is kDefaultTimeOutMs.
    void setTimeOut(int ms);
    int timeOut() const { return m_timeOutMs; }

    static constexpr int kDefaultTimeOutMs = 2000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onTimeOut();

    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QTimer *m_timer = nullptr;
    int m_state = 0;
    int m_timeOutMs = kDefaultTimeOutMs;
};

} // namespace Lumafold
