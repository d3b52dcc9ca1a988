#pragma once

#include "CIconPushButton.h"

#include <QString>

#include <string>

// The small delete button on a mark or a tag row. It tells its owner which
// mark (index) and, in delete mode 2, which sub-tag (tag id, item id) to drop.
// An icon button of the UI library, so it shows its icon without a button
// frame over the box it stands on.
class CDeleteMarkBtn : public Lumafold::CIconPushButton
{
    Q_OBJECT
public:
    explicit CDeleteMarkBtn(QWidget *parent = nullptr);

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setDeleteMode(int mode) { m_deleteMode = mode; }
    void setTagIds(const std::string &tagId, const std::string &itemId);

signals:
    void deleteMarkIndex(int index, QString strTagID, QString strItemID);

public slots:
    void HandleClick();

protected:
    void enterEvent(QEvent *event) override;

private:
    int m_index = -1;
    int m_deleteMode = 1;  // 1 the whole mark, 2 one sub-tag
    QString m_tagId;
    QString m_itemId;
};
