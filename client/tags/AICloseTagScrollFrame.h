#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QVariant>

namespace Lumafold {
class CLabelWidget;
class CScrollArea;
}

// The filter bar's row of chosen tags: closable chips placed left to right in
// rows, growing up to a maximum height and scrolling beyond it. Closing a chip
// reports the value it was added with.
class AICloseTagScrollFrame : public QFrame
{
    Q_OBJECT

public:
    explicit AICloseTagScrollFrame(QWidget *parent = nullptr);

    void addLabel(const QString &text, const QVariant &value);
    void removeLabel(const QVariant &value);
    Lumafold::CLabelWidget *findLabel(const QVariant &value) const;
    // Whether a chip stands for text: a chip "a/b" stands for "b".
    bool containsLabelText(const QString &text) const;
    void setLabelHeight(int height);
    void setMaxHeight(int height) { m_maxHeight = height; }
    int labelCount() const { return m_labels.size(); }
    QList<Lumafold::CLabelWidget *> labels() const;

signals:
    void siglabelClosed(QVariant targetVar);

public slots:
    void onCloseLabel(Lumafold::CLabelWidget *label);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUi();
    void takeEntry(int index);
    int contentHeight() const;
    void updateHeight();
    void relayoutLabels();

    QList<QPair<Lumafold::CLabelWidget *, QVariant>> m_labels;
    int m_hSpacing = 12;
    int m_vSpacing = 12;
    int m_maxHeight = -1;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QFrame *m_contentFrame = nullptr;
    int m_labelHeight = 24;
};
