#pragma once

#include <QWidget>

namespace Lumafold {
class CLabel;
}

// One entry of the FAQ accordion: a title bar with the question and an
// arrow, above the answer. A release of any mouse button on the title bar
// opens or closes the entry.
class CCollapse : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTitleHeight = 36;

    // arrowMode non-zero: arrow at the right end of the title bar.
    CCollapse(int arrowMode, int contentHeight, QWidget *parent = nullptr);
    ~CCollapse() override;

    void setTitle(const QString &title);
    void setContent(const QString &content);
    void setIndex(int index);
    void setExpand(bool expand);

    bool isExpanded() const { return m_expanded; }
    int index() const { return m_index; }
    int contentHeight() const { return m_contentHeight; }
    QWidget *titleFrame() const { return m_titleFrame; }
    QWidget *contentFrame() const { return m_contentFrame; }
    Lumafold::CLabel *titleLabel() const { return m_titleLabel; }
    Lumafold::CLabel *contentLabel() const { return m_contentLabel; }
    Lumafold::CLabel *arrowLabel() const { return m_arrowLabel; }
    // The arrow's style sheet for an arrow mode, open or closed.
    static QString arrowStyle(int arrowMode, bool open);

signals:
    void signalAlreadyExpand(int Index);
    void signalAlreadyCollapse(int Index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void close();

    Lumafold::CLabel *m_arrowLabel = nullptr;
    QWidget *m_titleFrame = nullptr;
    Lumafold::CLabel *m_titleLabel = nullptr;
    QWidget *m_contentFrame = nullptr;
    Lumafold::CLabel *m_contentLabel = nullptr;
    int m_arrowMode = 1;
    bool m_expanded = false;
    int m_contentHeight = 0;
    int m_index = -1;
};
