#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

// The level an anchor of a navigation bar belongs to; the material-kind bar
// only uses the first.
enum EDSAnchorLevel
{
    EDS_ANCHOR_LEVEL_FIRST = 0,
    EDS_ANCHOR_LEVEL_SECOND = 1
};

// One item of the material-kind navigation bar: a title with a hover and a
// selection highlight painted as a bar with a round left end.
class CEDSNavigationChildBar : public QFrame
{
    Q_OBJECT
public:
    explicit CEDSNavigationChildBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void updateTitleText();
    bool isSelected() const { return m_bSelected; }
    void selectAndNotify();
    void setSelected();
    void clearSelected();

    QLabel *titleLabel() const { return m_pTitleLabel; }
    bool isHovered() const { return m_bHover; }
    bool isPressed() const { return m_bPressed; }

signals:
    void selectAchor(EDSAnchorLevel EDSAnchorLevel, int nFirstIndex, int nSecondIndex);
    void loadStyle();

public slots:
    void on_LoadStateStyle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initWidget(EDSAnchorLevel level);
    void alignTitle();

    QLabel *m_pTitleLabel = nullptr;
    int m_nFirstIndex = -1;
    int m_nSecondIndex = -1;
    EDSAnchorLevel m_eLevel = EDS_ANCHOR_LEVEL_FIRST;
    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bSelected = false;
    // Set when the bar deselects the item, so that a pointer still over it
    // does not light it up again before the next paint.
    bool m_bHoverBlocked = false;
    QString m_strTitle;
    QHBoxLayout *m_pLayout = nullptr;
};
