/*
 * Declares a chip that keeps its checked flag, its colours and its plain text, and redraws itself
 * from them. A press goes through sigLabelWidgetPressed to onlabelPressed, which flips the flag
 * and emits clicked; setChecked changes the flag without that signal.
 */
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// A tag of the filter panel's left and middle columns: a coloured label that a
// press toggles between unchecked (white) and checked (blue).
class AIMultiLabelWidget : public QFrame
{
    Q_OBJECT

public:
    explicit AIMultiLabelWidget(QWidget *parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const { return m_isChecked; }
    void resetChecked();

    void setText(const QString &text);
    QString text() const;
    void setSearchHighlight(const QString &keyword, const QString &colour);
    void clearSearchHighlight();

    // The colour setters just store: a new colour shows when the state is next applied or, for
    // text, on the next enter or leave.
    void setNormalTextColor(const QColor &colour) { m_normalText = colour; }
    void setHoverTextColor(const QColor &colour) { m_hoverText = colour; }
    void setNormalBackgroundColor(const QColor &colour) { m_normalBackground = colour; }
    void setCheckedTextColor(const QColor &colour) { m_checkedText = colour; }
    void setCheckedBackgroundColor(const QColor &colour) { m_checkedBackground = colour; }
    QColor normalTextColor() const { return m_normalText; }
    QColor hoverTextColor() const { return m_hoverText; }
    QColor normalBackgroundColor() const { return m_normalBackground; }
    QColor checkedTextColor() const { return m_checkedText; }
    QColor checkedBackgroundColor() const { return m_checkedBackground; }

    void fitTextWidth(QLabel *label);

signals:
    // Carries the state after the press.
    bool clicked(bool isChecked);
    void sigLabelWidgetPressed();

public slots:
    void onlabelPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyState();
    void setTextColour(const QColor &colour);

    bool m_isChecked = false;
    QColor m_normalBackground = QColor(QStringLiteral("#FFFFFF"));
    QColor m_normalText = QColor(40, 46, 66, 204);
    QColor m_hoverText = QColor(QStringLiteral("#3569F4"));
    QColor m_checkedBackground = QColor(QStringLiteral("#3569F4"));
    QColor m_checkedText = QColor(QStringLiteral("#FFFFFF"));
    QLabel *m_textLabel = nullptr;
    // In pixels; fitTextWidth allows 4 more before it elides.
    int m_maxTextWidth = 280;
    // The text as given; the label may hold highlight markup or a shortened form instead.
    QString m_text;
};
