#pragma once

#include <QString>
#include <QWidget>

class QKeyEvent;
class QLineEdit;

// A capture field for one hot key. The user presses a combination in it; the
// combination is committed when the main key is released (releasing a
// modifier first abandons it). Some combinations are refused with a tooltip:
// Space, Ctrl+Z and Ctrl+Y ("快捷键冲突"), a digit alone ("不能是单纯的数字")
// and keys without a name ("不支持该快捷键"). Backspace clears the field.
class CHotKeyEdit : public QWidget
{
    Q_OBJECT

public:
    explicit CHotKeyEdit(QWidget *parent = nullptr);

    // The committed key: Qt's key code plus modifier flags, 0 for none.
    int HotKey() const { return m_nCommittedKey; }
    QString HotKeyText() const { return m_strCommittedText; }
    // Commits a key and shows it.
    void SetHotKey(int nKey);
    // Another field holds the key just entered: go back to the committed key
    // and say so.
    bool OnKeyConflict();

    // The digit of a key on the top row by its native scan code (X11 and
    // Wayland key codes, evdev + 8), or a null character for any other.
    static QChar DigitOfScanCode(quint32 nativeScanCode);

signals:
    bool Sig_NewHotKey(CHotKeyEdit *pThis, int nNewKey, int nOldKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void OnKeyPress(QKeyEvent *event);
    void OnKeyRelease(QKeyEvent *event);
    void RevertToCommitted();
    void ShowTip(const QString &text, bool timed);

    QLineEdit *m_pLineEdit = nullptr;
    int m_nCommittedKey = 0;
    int m_nPendingKey = 0;
    QString m_strCommittedText;
    QString m_strTypedText;
    QString m_strShownText;
    int m_nTipTimerId = 0;
};
