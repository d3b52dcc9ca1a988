#pragma once

#include <QFrame>

class QLabel;

// A version card of the version panel: grey while hovered, grey for good
// once pressed.
class InheritDateSetVer : public QFrame
{
    Q_OBJECT
public:
    explicit InheritDateSetVer(QWidget *parent = nullptr);

    bool isPressed() const { return m_pressed; }

    static const char *const kNormalStyle;
    static const char *const kGreyStyle;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void initUi();

    QLabel *m_pIconLabel = nullptr;
    QLabel *m_pTextLabel = nullptr;
    bool m_pressed = false;
};
