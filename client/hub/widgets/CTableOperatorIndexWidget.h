#pragma once

#include "hub/widgets/CTableOperatorCell.h"

#include <QScopedPointer>

namespace Ui {
class CTableOperatorIndexWidget;
}

class QPushButton;

// The operation cell of a table row: left-aligned link buttons for view,
// upload, edit, mark, view evaluation report, stop training and delete. A
// click reports the button's operation code; the host decides per row which
// buttons show and what they say.
class CTableOperatorIndexWidget : public CTableOperatorCell
{
    Q_OBJECT

public:
    explicit CTableOperatorIndexWidget(QWidget *parent = nullptr);
    ~CTableOperatorIndexWidget() override;

    // Shows or hides the frame of each button, so a hidden operation takes no room.
    void setButtonVisible(bool view, bool upload, bool edit, bool mark, bool viewReport, bool trainStop, bool del);
    // Names other screens use for the same call.
    void setButtonsVisible(bool view, bool upload, bool edit, bool mark, bool viewReport, bool trainStop, bool del)
    {
        setButtonVisible(view, upload, edit, mark, viewReport, trainStop, del);
    }
    void showOperators(bool view, bool upload, bool edit, bool mark, bool viewReport, bool trainStop, bool del)
    {
        setButtonVisible(view, upload, edit, mark, viewReport, trainStop, del);
    }

    QPushButton *getViewBtn() const;
    QPushButton *getUploadBtn() const;
    QPushButton *getEditBtn() const;
    QPushButton *getMarkBtn() const;
    QPushButton *getViewReportBtn() const;
    QPushButton *getTrainStopBtn() const;
    QPushButton *getDeleteBtn() const;
    QWidget *getTableIndexWidget() const;

    QPushButton *viewButton() const { return getViewBtn(); }
    QPushButton *uploadButton() const { return getUploadBtn(); }
    QPushButton *deleteButton() const { return getDeleteBtn(); }

private:
    QScopedPointer<Ui::CTableOperatorIndexWidget> m_ui;
};
