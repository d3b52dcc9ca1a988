#include "hub/widgets/ImageContrastTableOpIndexWidget.h"

#include "ui_ImageContrastTableOpIndexWidget.h"

ImageContrastTableOpIndexWidget::ImageContrastTableOpIndexWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::ImageContrastTableOpIndexWidget)
{
    m_ui->setupUi(this);
    const struct
    {
        Lumafold::CLinkButton *button;
        TableOperatorIndex code;
        bool layoutExpand;
    } buttons[] = {
        {m_ui->viewBtn, TABLE_OPERATOR_VIEW, false},
        {m_ui->ForePicUploadBtn, TABLE_OPERATOR_FORE_PIC_UPLOAD, false},
        {m_ui->BackPicUploadBtn, TABLE_OPERATOR_BACK_PIC_UPLOAD, true},
        {m_ui->EditBtn, TABLE_OPERATOR_EDIT, false},
        {m_ui->DeleteBtn, TABLE_OPERATOR_DELETE, true},
    };
    for (const auto &entry : buttons) {
        entry.button->setMode(1);
        entry.button->showHoverCursor(true);
        if (entry.layoutExpand)
            entry.button->setLayoutExpand(true);
        const int code = entry.code;
        connect(entry.button, &QPushButton::clicked, this, [this, code]() { emit TableIndexButtonClicked(code); });
    }
}

ImageContrastTableOpIndexWidget::~ImageContrastTableOpIndexWidget() = default;

void ImageContrastTableOpIndexWidget::setButtonVisible(bool view, bool foreUpload, bool backUpload, bool edit,
                                                       bool del)
{
    m_ui->m_TableFirstIndexWidget->setVisible(view);
    m_ui->m_TableSecondIndexWidget->setVisible(foreUpload);
    m_ui->m_TableThirdIndexWidget->setVisible(backUpload);
    m_ui->m_TableFourthIndexWidget->setVisible(edit);
    m_ui->m_TableFifthIndexWidget->setVisible(del);
}

QPushButton *ImageContrastTableOpIndexWidget::getViewBtn() const { return m_ui->viewBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getForePicUploadBtn() const { return m_ui->ForePicUploadBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getBackPicUploadBtn() const { return m_ui->BackPicUploadBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getEditBtn() const { return m_ui->EditBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getDeleteBtn() const { return m_ui->DeleteBtn; }
QWidget *ImageContrastTableOpIndexWidget::getTableIndexWidget() const { return m_ui->m_TableIndexWidget; }
