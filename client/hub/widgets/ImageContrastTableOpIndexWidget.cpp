/*
 * Fills an operation cell from a generated form and leaves the shared work to CTableOperatorCell.
 * The constructor hands it each button with its operation code, and setButtonVisible hands it each
 * frame with the wanted state.
 */
#include "hub/widgets/ImageContrastTableOpIndexWidget.h"

#include "ui_ImageContrastTableOpIndexWidget.h"

ImageContrastTableOpIndexWidget::ImageContrastTableOpIndexWidget(QWidget *parent)
    : CTableOperatorCell(parent)
    , m_ui(new Ui::ImageContrastTableOpIndexWidget)
{
    // Has to run before addOperations, as it creates the buttons listed there.
    m_ui->setupUi(this);
    addOperations({
        {m_ui->viewBtn, TABLE_OPERATOR_VIEW, false},
        {m_ui->ForePicUploadBtn, TABLE_OPERATOR_FORE_PIC_UPLOAD, false},
        {m_ui->BackPicUploadBtn, TABLE_OPERATOR_BACK_PIC_UPLOAD, true},
        {m_ui->EditBtn, TABLE_OPERATOR_EDIT, false},
        {m_ui->DeleteBtn, TABLE_OPERATOR_DELETE, true},
    });
}

// Defined here, where the form type is complete, so that QScopedPointer can delete it.
ImageContrastTableOpIndexWidget::~ImageContrastTableOpIndexWidget() = default;

void ImageContrastTableOpIndexWidget::setButtonVisible(bool view, bool foreUpload, bool backUpload, bool edit,
                                                       bool del)
{
    // Flags and frames pair up in the form's order, first to fifth. All five are bool, so swapped
    // arguments still compile; (true, false, false, false, true) shows view and delete only.
    showFrames({{m_ui->m_TableFirstIndexWidget, view},
                {m_ui->m_TableSecondIndexWidget, foreUpload},
                {m_ui->m_TableThirdIndexWidget, backUpload},
                {m_ui->m_TableFourthIndexWidget, edit},
                {m_ui->m_TableFifthIndexWidget, del}});
}

QPushButton *ImageContrastTableOpIndexWidget::getViewBtn() const { return m_ui->viewBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getForePicUploadBtn() const { return m_ui->ForePicUploadBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getBackPicUploadBtn() const { return m_ui->BackPicUploadBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getEditBtn() const { return m_ui->EditBtn; }
QPushButton *ImageContrastTableOpIndexWidget::getDeleteBtn() const { return m_ui->DeleteBtn; }
QWidget *ImageContrastTableOpIndexWidget::getTableIndexWidget() const { return m_ui->m_TableIndexWidget; }
