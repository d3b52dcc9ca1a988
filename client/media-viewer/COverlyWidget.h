#pragma once

// A transparent layer laid exactly over a shown picture. It paints check
// targets (mode 1), the marks of a data-set picture (mode 2) or comparison
// regions (mode 3) with a block of tag text beside each, shows "无目标" for a
// picture marked as having no target, and in hand mode turns left-button
// drags into movePicWidget signals.

#include "media-viewer/CheckResultTypes.h"
#include "PictureDefine.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QWidget>

#include <set>
#include <vector>

class QFontMetrics;
class QLabel;
class QPainter;

class COverlyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit COverlyWidget(QWidget *parent = nullptr);

    // What is painted: 1 targets, 2 the stored picture's marks, 3 regions,
    // anything else nothing. Clears selection and hover; does not repaint.
    void setShowMode(int mode);
    void setTargetList(const std::vector<CheckResInfo> &targets);
    void setPicInfo(const _DownloadPicInfo_ &picture);
    void setResultRegions(const std::vector<ResultRegion> &regions);
    // A non-empty selection replaces the selected set (an empty one keeps
    // it); the hover index becomes the first of hover, or -1.
    void setHoverRegions(const std::vector<int> &vecSelectIndex, const std::vector<int> &vecHoverRegion);
    void setShowTagText(bool show);
    void setDragEnabled(bool enabled);

    int showMode() const { return m_mode; }
    bool noTargetShown() const { return m_noTarget; }
    bool tagTextShown() const { return m_showText; }
    size_t targetCount() const { return m_targets.size(); }
    const std::vector<ResultRegion> &resultRegions() const { return m_regions; }
    const std::set<int> &selection() const { return m_selection; }

    // A row text cut after 20 whole characters (surrogate pairs count as
    // one) with "..." added; width receives the drawn width.
    static QString shortenText(const QString &text, const QFontMetrics &metrics, int *width);

signals:
    void movePicWidget(QPoint offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int paintState(int index) const;
    void drawRect(QPainter &painter, float x1, float y1, float x2, float y2, const _MarkLabel_ &tag, int state);
    void drawQuad(QPainter &painter, const _MarkPoint_ *corners, const _MarkLabel_ &tag, int state);
    void drawTextBlock(QPainter &painter, int ax, int ay, const _MarkLabel_ &tag, int state);
    void applyColours(QPainter &painter, int state) const;

    int m_mode = 1;
    bool m_showText = true;
    std::vector<CheckResInfo> m_targets;
    _DownloadPicInfo_ m_picture;
    std::vector<ResultRegion> m_regions;
    std::set<int> m_selection;
    int m_hover = -1;
    bool m_noTarget = false;
    QLabel *m_noTargetLabel = nullptr;
    bool m_handMode = false;
    bool m_dragging = false;
    QPoint m_dragCurrent;
    QPoint m_dragLast;
    QFont m_textFont;
    // Outline and fill per paint state (index 1 normal, 2 hovered, 3 selected).
    QColor m_outline[4];
    int m_outlineWidth[4] = {0, 2, 2, 3};
    QColor m_fill[4];
    QColor m_textBox;
    QColor m_textSelected;
    QColor m_textNormal;
};
