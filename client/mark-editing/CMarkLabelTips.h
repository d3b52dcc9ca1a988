#pragma once

#include <QString>
#include <QWidget>

#include <string>

class QLabel;
class CDeleteMarkBtn;

// One row of a mark's tag panel: the tag text on a dark chip with a delete
// button behind it.
class CMarkLabelTips : public QWidget
{
    Q_OBJECT
public:
    explicit CMarkLabelTips(QWidget *parent = nullptr);

    void setIndex(int index);
    void setTagName(const std::string &name);
    void setDeleteMode(int mode);
    void setTagIds(const std::string &tagId, const std::string &itemId);

    QString tagName() const;
    int index() const;
    CDeleteMarkBtn *deleteButton() const { return m_deleteButton; }

signals:
    void deleteMarkIndex(int index, QString strTagID, QString strItemID);

private:
    QLabel *m_name = nullptr;
    CDeleteMarkBtn *m_deleteButton = nullptr;
};
