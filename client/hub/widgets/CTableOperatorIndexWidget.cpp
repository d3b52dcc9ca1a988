/*
 * Fills the operation cell with seven buttons from its form and maps each to an operation code.
 * The base class does the wiring and the showing, so this class only pairs buttons with codes and
 * frames with flags.
 */
#include "hub/widgets/CTableOperatorIndexWidget.h"

#include "ui_CTableOperatorIndexWidget.h"

CTableOperatorIndexWidget::CTableOperatorIndexWidget(QWidget *parent)
    : CTableOperatorCell(parent)
    , m_ui(new Ui::CTableOperatorIndexWidget)
{
    m_ui->setupUi(this);
    // Must follow setupUi, which creates the buttons. The last value lets a button grow with its
    // text.
    addOperations({
        {m_ui->viewBtn, TABLE_OPERATOR_VIEW, false},
        {m_ui->UploadBtn, TABLE_OPERATOR_UPLOAD, false},
        {m_ui->EditBtn, TABLE_OPERATOR_EDIT, false},
        {m_ui->MarkBtn, TABLE_OPERATOR_MARK, true},
        {m_ui->ViewReportBtn, TABLE_OPERATOR_VIEW_REPORT, true},
        {m_ui->TrainStopBtn, TABLE_OPERATOR_TRAIN_STOP, true},
        {m_ui->DeleteBtn, TABLE_OPERATOR_DELETE, true},
    });
}

// Defined where the Ui class is complete, as deleting m_ui requires.
CTableOperatorIndexWidget::~CTableOperatorIndexWidget() = default;

// The flags go by position, so (true, false, false, false, false, false, true) leaves just view
// and delete. Frames are hidden, not the buttons, which frees their room.
void CTableOperatorIndexWidget::setButtonVisible(bool view, bool upload, bool edit, bool mark, bool viewReport,
                                                 bool trainStop, bool del)
{
    showFrames({{m_ui->m_TableFirstIndexWidget, view},
                {m_ui->m_TableSecondIndexWidget, upload},
                {m_ui->m_TableThirdIndexWidget, edit},
                {m_ui->m_TableFourthIndexWidget, mark},
                {m_ui->m_TableFifthIndexWidget, viewReport},
                {m_ui->m_TableSixthIndexWidget, trainStop},
                {m_ui->m_TableSeventhIndexWidget, del}});
}

// The buttons returned here and below belong to this cell; callers must not delete them.
QPushButton *CTableOperatorIndexWidget::getViewBtn() const { return m_ui->viewBtn; }
QPushButton *CTableOperatorIndexWidget::getUploadBtn() const { return m_ui->UploadBtn; }
QPushButton *CTableOperatorIndexWidget::getEditBtn() const { return m_ui->EditBtn; }
QPushButton *CTableOperatorIndexWidget::getMarkBtn() const { return m_ui->MarkBtn; }
QPushButton *CTableOperatorIndexWidget::getViewReportBtn() const { return m_ui->ViewReportBtn; }
QPushButton *CTableOperatorIndexWidget::getTrainStopBtn() const { return m_ui->TrainStopBtn; }
QPushButton *CTableOperatorIndexWidget::getDeleteBtn() const { return m_ui->DeleteBtn; }
QWidget *CTableOperatorIndexWidget::getTableIndexWidget() const { return m_ui->m_TableIndexWidget; }
