#pragma once

#include <QLabel>
#include <QString>

// One title of the breadcrumb bar. It reports mouse presses, releases,
// entering and leaving with its index, and draws an underline while the bar
// asks for one.
class AICrumbTitle : public QLabel
{
    Q_OBJECT

public:
    explicit AICrumbTitle(QWidget *parent = nullptr);

    void setIndex(int index) { m_nIndex = index; }
    int index() const { return m_nIndex; }
    void setFullText(const QString &text) { m_fullText = text; }
    QString fullText() const { return m_fullText; }

    // Replaces the style sheet; isCurrentStyle records whether it is the
    // current-node style.
    void setTitleStyleSheet(const QString &styleSheet, bool isCurrentStyle);
    bool isCurrentStyled() const { return m_bCurrentStyled; }
    bool drawsUnderline() const { return m_bDrawUnderline; }

    // True while one of the title's own mouse handlers runs (and with it
    // whatever the bar's owner does on a press).
    bool isHandlingInput() const { return m_handlingInput > 0; }
    // Back to the state of a title just made, for a title the bar keeps to
    // show another page's name later.
    void resetForReuse();

signals:
    void pressTitleIndex(int nIndex);
    void releaseTitleIndex(int nIndex);
    void enterTitleIndex(int nIndex);
    void leaveTitleIndex(int nIndex);

public slots:
    void on_drawUnderline(bool bDraw, int nIndex, bool bDrawLaseTitle);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_nIndex = -1;
    QString m_fullText;
    bool m_bHovered = false;
    bool m_bPressed = false;
    bool m_bDrawUnderline = false;
    bool m_bDrawLastTitle = false;
    bool m_bCurrentStyled = false;
    int m_handlingInput = 0;
};
