#pragma once

#include <QLabel>
#include <QString>

// A label that shortens a text too wide for it with a trailing ellipsis,
// shows the whole text as its tool tip, turns mouse events into signals
// (only while enabled) and mirrors its horizontal alignment when the layout
// direction changes.
class AILabel : public QLabel
{
    Q_OBJECT

public:
    explicit AILabel(QWidget *parent = nullptr);

    // Stores the text as the full text and shows it unshortened, followed by
    // the suffix text; the tool tip stays as it is.
    void setFullText(const QString &text);
    // Shows the text shortened to the label's width (tool tip = the text when
    // it had to be shortened, else empty) and stores it. An empty text
    // changes nothing.
    void elideText(const QString &text);
    QString fullText() const { return m_fullText; }

    // Text shown after the full text by setFullText; empty by default.
    void setSuffixText(const QString &suffix) { m_suffixText = suffix; }
    QString suffixText() const { return m_suffixText; }

    // With the flag set the label shortens its full text again on every
    // resize and shows its tool tip with Qt's tool tip, else with Lumafold's.
    void setShowToolTip(bool on) { m_showToolTip = on; }
    bool showToolTip() const { return m_showToolTip; }
    void setElideMode(bool on) { m_elideMode = on; }
    bool elideMode() const { return m_elideMode; }

    // The alignment a label takes when its layout direction changes.
    static Qt::Alignment mirroredAlignment(Qt::Alignment alignment);

signals:
    void SignalDoubleClicked();
    void SignalMouseClicked();
    void SignalMouseEnter();
    void SignalMouseLeave();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_showToolTip = false;
    QString m_fullText;
    bool m_elideMode = false;
    QString m_suffixText;
};
