#pragma once

#include "InheritVerInfo.h"

#include <QFrame>
#include <QList>

#include <vector>

class InheritChildSetLine;
class QHBoxLayout;

// The box that ends the inheritance row: the version the path leads to and
// the versions derived from it, the first to its right behind a straight
// arrow, the others reached by branches below the box.
class InheritChildSetInfo : public QFrame
{
    Q_OBJECT
public:
    // Width of a version box, the gap between two boxes and the step from one
    // box to the next; the branches below line up with the boxes by these.
    static constexpr int kNodeWidth = 162;
    static constexpr int kSpacing = 130;
    static constexpr int kPitch = kNodeWidth + kSpacing;

    explicit InheritChildSetInfo(QWidget *parent = nullptr);

    void setChildVersions(std::vector<InheritVerInfo> versions);
    void clearChildren();
    int nodeCount() const { return m_nodes.size(); }
    InheritChildSetLine *branches() const { return m_branches; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_nodes;
    InheritChildSetLine *m_branches = nullptr;
    std::vector<InheritVerInfo> m_versions;
};
