#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QString>
#include <QWidget>

class MarkPictureWidget;
class QLabel;
namespace Lumafold {
class CIconTextPushButton;
}

// The marking area of the auto-mark confirmation: a row with the "标注"
// button, the data set's fixed mark shape and "清空标注框", above the picture
// with its simple mark editor.
class MarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MarkWidget(QWidget *parent = nullptr);

    void setMarkTypeInfo(int markType, _DataSetTagInfo_ &tags);
    void setPictureInfo(_DownloadPicInfo_ picture);
    void setSelectTag(_MarkLabel_ tag);
    void clearMark();
    bool getMarkInfo(_DownloadPicInfo_ &picture, QString &message);
    void setNoTarget(bool on);
    void setMarkButtonSelected(bool selected);

    MarkPictureWidget *pictureWidget() const { return m_picture; }

public slots:
    void HandleClickMark();
    void HandleClickMove();
    void HandleClickClickMark();

private:
    int m_markType = MARKTYPE_RECT;
    Lumafold::CIconTextPushButton *m_markButton = nullptr;
    QLabel *m_typeLabel = nullptr;
    Lumafold::CIconTextPushButton *m_clearButton = nullptr;
    MarkPictureWidget *m_picture = nullptr;
};
