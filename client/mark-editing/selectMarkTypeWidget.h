/*
 * Declares the panel on which the user picks one of two mark shapes by clicking a card; the option
 * signals report the choice and getMarkType reads it back.
 */
#pragma once

#include <QString>
#include <QWidget>

class chooseMarkChildWidget;
namespace Lumafold {
class CLabel;
}

// Chooses the mark shape of a data set: 1 rectangles, 2 quadrilaterals.
class selectMarkTypeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit selectMarkTypeWidget(QWidget *parent = nullptr);

    void setTitleText(const QString &text);
    void setMarkType(int type);
    // Still returns the stored type while the options are disabled, although no card is
    // highlighted then.
    int getMarkType() const { return m_markType; }
    void setOptionEnabled(bool enabled);

    chooseMarkChildWidget *rectangleCard() const { return m_rectangle; }
    chooseMarkChildWidget *quadrilateralCard() const { return m_quadrilateral; }

signals:
    void rectangularLabelOption();
    void quadrilateralLabelOption();

public slots:
    void slotsMarkWidgetEntered(int Index);
    void slotsMarkWidgetLeaved();
    void slotsChildWidgetClicked(int Iindex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Lumafold::CLabel *m_title = nullptr;
    chooseMarkChildWidget *m_rectangle = nullptr;
    chooseMarkChildWidget *m_quadrilateral = nullptr;
    int m_markType = 1;
    // Gates the hover shadow in slotsMarkWidgetEntered; setOptionEnabled keeps it in step with the
    // enabled state of both cards.
    bool m_optionsEnabled = true;
};
