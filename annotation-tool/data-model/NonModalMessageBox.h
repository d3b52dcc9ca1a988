#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>

#include <mutex>

class QLabel;
class QPushButton;
class QTextBrowser;
class QWidget;

// The tool's one box for short notices. Any thread hands a text to
// ShowMessage; the box collects the texts with their time and shows them all
// until the user confirms or closes it, which forgets them.
class NonModalMessageBox : public QDialog
{
    Q_OBJECT

public:
    // Creates the process-wide box (on the GUI thread, once); true when it
    // exists afterwards.
    static bool Init();
    // The box, or none before Init.
    static NonModalMessageBox *Instance();
    // Adds the text with the current time and has the GUI thread show the
    // box; false when there is no box. Callable from any thread.
    static bool ShowMessage(QString message);

    void AddMessage(QString timeText, QString message);

    // The time text of a message raised at `when`: day of the month, "日(",
    // the weekday's long name, ") ", then hh:mm:ss.
    static QString TimeText(const QDateTime &when);

signals:
    void Sig_UpdateMsgsView();

public slots:
    bool On_UpdateMsgsView();
    bool On_OK();
    void slotClose();
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    explicit NonModalMessageBox(QWidget *parent = nullptr);
    void ForgetMessages();

    std::mutex m_messagesMutex; // a leaf
    QList<QPair<QString, QString>> m_messages;
    bool m_dragging = false;
    QPoint m_grabOffset;

    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QTextBrowser *m_textView = nullptr;
    QPushButton *m_okButton = nullptr;
};
