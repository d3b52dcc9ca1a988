#pragma once

// The tab bar of CFancyTabWidget: a QTabBar whose tabs take the height and
// width that the tab widget asks for.

#include <QTabBar>

namespace Lumafold {

class CFancyTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit CFancyTabBar(QWidget *parent = nullptr);

    // 0 leaves the size to the style.
    void setTabHeight(int height);
    void setTabWidth(int width);

protected:
    QSize tabSizeHint(int index) const override;

private:
    int m_tabHeight = 0;
    int m_tabWidth = 0;
};

} // namespace Lumafold
