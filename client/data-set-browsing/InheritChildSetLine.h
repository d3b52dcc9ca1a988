#pragma once

#include <QWidget>

#include <vector>

// The branches below the child box, from its first version up into its
// third and later versions.
class InheritChildSetLine : public QWidget
{
    Q_OBJECT
public:
    explicit InheritChildSetLine(QWidget *parent = nullptr);

    void setBranchIndexes(std::vector<int> indexes);
    const std::vector<int> &branchIndexes() const { return m_indexes; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<int> m_indexes;
};
