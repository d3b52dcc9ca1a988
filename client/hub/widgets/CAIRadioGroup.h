#pragma once

#include <QFrame>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

// A row of joined, mutually exclusive text buttons (a segmented control).
// Each button gets border and corner styles by its position (first, middle,
// last, checked, next to the checked one); the chosen button is reported as
// buttonClicked(id); disabled buttons explain themselves with a tip; the
// frame sizes itself to its visible buttons. GUI thread only.
class CAIRadioGroup : public QFrame
{
    Q_OBJECT

public:
    explicit CAIRadioGroup(QWidget *parent = nullptr);

    // Adds a button whose id is the number of buttons before it.
    void addButton(const QString &text);
    void setButtonHeight(int height);
    void removeButton(int id);
    // Checks the button and handles it like a click; nothing for an unknown id.
    void setChecked(int id);
    int checkedId() const;
    void disableButtonByText(const QString &text);
    void setButtonHidden(int id, bool hidden);
    int firstEnabledId();
    void setDisabledTip(const QString &tip) { m_disabledTip = tip; }
    QString disabledTip() const { return m_disabledTip; }
    QButtonGroup *buttonGroup() const { return m_buttonGroup; }
    void setButtonText(int id, const QString &text);
    // The visible buttons side by side: placed by a layout with a fixed
    // policy, the frame shows no empty box after the last button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Names other screens use for the same operations.
    void setButtons(const QString &text) { addButton(text); }
    void setButtonDisabledByText(const QString &text) { disableButtonByText(text); }
    void setButtonText(const QString &text, int id) { setButtonText(id, text); }
    void updateBorderStyle(int id, bool hidden) { setButtonHidden(id, hidden); }

    // The style sheets by role.
    static const QString kCutRightStyle;
    static const QString kMiddleStyle;
    static const QString kFirstStyle;
    static const QString kLastStyle;
    static const QString kCheckedFirstStyle;
    static const QString kCheckedLastStyle;
    static const QString kCheckedMiddleStyle;
    static const QString kAfterLastStyle;
    static const QString kAfterMiddleStyle;

signals:
    void buttonClicked(int id);

protected slots:
    void onButtonClicked(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QAbstractButton *> visibleButtons() const;
    int lastVisibleId() const;
    void fitFrame();
    static void restyle(QAbstractButton *button, const QString &styleSheet);

    QButtonGroup *m_buttonGroup = nullptr;
    int m_buttonHeight = 32;
    QString m_disabledTip;
    QHBoxLayout *m_buttonLayout = nullptr;
};
