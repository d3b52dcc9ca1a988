#pragma once

#include "hub/widgets/CTableOperatorCell.h"

#include <QScopedPointer>

namespace Ui {
class ImageContrastTableOpIndexWidget;
}

class QPushButton;

// The operation cell of a scene-set row of an image-comparison data set:
// view, upload foreground pictures, upload background pictures, edit and
// delete, reported with the same codes as CTableOperatorIndexWidget.
class ImageContrastTableOpIndexWidget : public CTableOperatorCell
{
    Q_OBJECT

public:
    explicit ImageContrastTableOpIndexWidget(QWidget *parent = nullptr);
    ~ImageContrastTableOpIndexWidget() override;

    void setButtonVisible(bool view, bool foreUpload, bool backUpload, bool edit, bool del);
    void setButtonsVisible(bool view, bool foreUpload, bool backUpload, bool edit, bool del)
    {
        setButtonVisible(view, foreUpload, backUpload, edit, del);
    }

    QPushButton *getViewBtn() const;
    QPushButton *getForePicUploadBtn() const;
    QPushButton *getBackPicUploadBtn() const;
    QPushButton *getEditBtn() const;
    QPushButton *getDeleteBtn() const;
    QWidget *getTableIndexWidget() const;

private:
    QScopedPointer<Ui::ImageContrastTableOpIndexWidget> m_ui;
};
