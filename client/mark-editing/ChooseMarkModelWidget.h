/*
 * Declares a panel that passes a click on a card on as its own signal and leaves the reaction,
 * closing included, to whoever connects.
 */
#pragma once

#include <QWidget>

class chooseMarkChildWidget;

// Chooses between marking by hand in the annotation tool and automatic marking.
class ChooseMarkModelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChooseMarkModelWidget(QWidget *parent = nullptr);

    // Both cards are children of this panel and are deleted with it.
    chooseMarkChildWidget *manualCard() const { return m_manual; }
    chooseMarkChildWidget *autoCard() const { return m_auto; }

signals:
    void manualMark();
    void autoMark();
    void closeWidgetSignal();

public slots:
    void slotsMarkWidgetEntered(int Index);
    void slotsMarkWidgetLeaved();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    chooseMarkChildWidget *m_manual = nullptr;
    chooseMarkChildWidget *m_auto = nullptr;
};
