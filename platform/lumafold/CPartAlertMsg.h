#pragma once

#include <QFrame>

class QLabel;

namespace Lumafold {

class CIconPushButton;

// A one-line hint or alert bar placed by its owner: a state picture, a text
// and, when made closable, a close button that hides the bar.
class CPartAlertMsg : public QFrame
{
    Q_OBJECT
public:
    explicit CPartAlertMsg(QWidget *parent = nullptr);

    // 0 success, 1 warning, 2 failure, 3 information.
    void setState(int state);
    int state() const { return m_state; }
    void setMsgText(const QString &text);
    QString msgText() const;
    // Shows the close button; a click on it hides the bar.
    void setCloseEable(bool closable);
    bool isClosable() const;
    CIconPushButton *closeButton() const { return m_closeButton; }

private:
    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    CIconPushButton *m_closeButton = nullptr;
    int m_state = 3;
};

} // namespace Lumafold
