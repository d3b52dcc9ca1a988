/*
 * Declares a page whose state is one data set record plus the hand-off to the marking tool. Call
 * showSet before the page is used, since marking and upload both read the record it loads.
 */
#pragma once

#include "DataSetDefine.h"

#include <QWidget>

class CMarkFileView;
class CMarkToolHandOff;
class TalveroCore;
namespace Lumafold {
class CPrimaryButton;
class CPushButton;
}

// Marks the pictures of an existing data set in the annotation tool and
// uploads the annotation file, outside the creation wizards.
class ManualMarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ManualMarkWidget(QWidget *parent = nullptr);

    // Replaces whatever the page held; an id that can't be found leaves an empty record and an
    // error message.
    void showSet(int setid);

    CMarkFileView *markView() const { return m_markView; }
    CMarkToolHandOff *handOff() const { return m_handOff; }
    Lumafold::CPrimaryButton *finishButton() const { return m_saveBtn; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelBtn; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }

signals:
    void signalReturnToPrimaryWidget();
    void signalReturnToPreviousWidget();

public slots:
    void showSucInfo(QString msg);
    void showSucInfo();
    void showErrInfo(QString Errrmsg);
    // Receives the path from the core's signal; the file is uploaded only when the user finishes.
    void saveMarkFilePath(QString qstrFilePath);

private slots:
    void slotsMarkBtnClicked();
    void slotsManualTypeChoosed();
    void slotUploadMarkFileBtnClicked();
    void slotReturnBtn();

private:
    void initConnections();
    void resetPage();
    void openMarkTool(MARKTYPE shape);

    CMarkFileView *m_markView = nullptr;
    CMarkToolHandOff *m_handOff = nullptr;
    Lumafold::CPrimaryButton *m_saveBtn = nullptr;
    Lumafold::CPushButton *m_cancelBtn = nullptr;
    // A copy, so later changes in the data centre are not seen until showSet runs again.
    _DataSetVerInfo_ m_dataSet;
    // Null when the data centre has no core; used only to connect the path signal.
    TalveroCore *m_core = nullptr;
};
