#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// A second-level tag of the filter panel's right column: a white label with a
// radio hot spot at its right end. A click on the body toggles a blue border,
// a click on the hot spot toggles the radio.
class MultipleTagsLabel : public QFrame
{
    Q_OBJECT

public:
    explicit MultipleTagsLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setMaxTextWidth(int width) { m_maxTextWidth = width; }
    void resetState();
    void setRadioChecked(bool checked);
    bool isSelected() const { return m_isSelected; }
    bool isRadioChecked() const { return m_isRadioChecked; }
    void setSearchHighlight(const QString &keyword, const QString &colour);
    void clearSearchHighlight();

signals:
    void textHotSpotClicked();
    void radioHotSpotClicked(bool IsChecked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitTextWidth(QLabel *label);
    void setRadioPicture(const QString &file);
    void setTextColour(const QString &colour);
    void setBordered(bool bordered);

    QLabel *m_textLabel = nullptr;
    QLabel *m_radioLabel = nullptr;
    bool m_isSelected = false;
    bool m_isRadioChecked = false;
    int m_maxTextWidth = 280;
    QString m_text;
};
