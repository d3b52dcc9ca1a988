#pragma once

#include <QWidget>

namespace Lumafold {
class CLabel;
}

// The empty-state hint a tag list lays over itself: a picture, a result line
// ("暂无标签" or "搜索无结果") and a tip on how to create a tag. Clicks pass
// through it to the list below.
class TagPopDefaultWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TagPopDefaultWidget(QWidget *parent = nullptr);

    void setResultText(const QString &text);
    void setResultHidden(bool hidden);
    void setTipsText(const QString &text);
    void setTipsHidden(bool hidden);

    QString resultText() const;
    bool isResultHidden() const;
    bool isTipsHidden() const;

private:
    Lumafold::CLabel *m_resultLabel = nullptr;
    Lumafold::CLabel *m_tipsLabel = nullptr;
};
