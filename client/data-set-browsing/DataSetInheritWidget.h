#pragma once

#include "InheritVerInfo.h"

#include <QFrame>
#include <QList>

#include <vector>

class InheritChildSetInfo;
class QHBoxLayout;

// Where a data set version comes from and what was derived from it: the
// versions of the path, each followed by an arrow, then the box with the
// version the path leads to and its derived versions.
class DataSetInheritWidget : public QFrame
{
    Q_OBJECT
public:
    explicit DataSetInheritWidget(QWidget *parent = nullptr);

    void setInheritPath(std::vector<InheritVerInfo> path, std::vector<InheritVerInfo> children);
    void clearNodes();

    InheritChildSetInfo *childBox() const { return m_childBox; }
    int pathNodeCount() const { return m_nodes.size(); }
    int arrowCount() const { return m_lines.size(); }
    // The row's widgets in order (nodes, arrows and the child box).
    QList<QWidget *> rowWidgets() const;

private:
    QHBoxLayout *m_row = nullptr;
    QWidget *m_rowWidget = nullptr;
    QList<QWidget *> m_nodes;
    QList<QWidget *> m_lines;
    InheritChildSetInfo *m_childBox = nullptr;
};
