#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class CCollapse;

// The FAQ accordion of the create-training page: three questions about
// application types, at most one open, placed by hand one below the other.
class CCollapseWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEntryWidth = 337;
    static constexpr int kEntryGap = 4;

    explicit CCollapseWidget(QWidget *parent = nullptr);
    ~CCollapseWidget() override;

    CCollapse *entry(int index) const;
    static QString title(int index);
    static QString answer(int index);

public slots:
    void slotsoneWidgetExpand(int Index);
    void slotsoneWidgetCollapse(int Index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int openIndex);

    CCollapse *m_entry0 = nullptr;
    CCollapse *m_entry1 = nullptr;
    CCollapse *m_entry2 = nullptr;
};
