/*
 * Declares the mixed data set page, used either as a three-step wizard or as a tag tree editor. A
 * surrounding frame is expected to drive it through the public slots, and signalModelCreateFinshed
 * reports the end of a creation. The accessors expose the child widgets without giving up
 * ownership.
 */
#pragma once

#include "DataSetDefine.h"

#include <QPointer>
#include <QWidget>

class CDataSetNameStep;
class CMarkFileView;
class CMarkToolHandOff;
class CMixedAddDataSetTreeWidget;
class CWizardStepBar;
class TalveroCore;
namespace Lumafold {
class CModalTipDialog;
}

// Creates a mixed data set in three steps (name, tag tree, marking in the
// annotation tool and the annotation file's upload), or edits the tag tree
// of an existing one.
class CSingleMixedCheckDataSetManger : public QWidget
{
    Q_OBJECT
public:
    explicit CSingleMixedCheckDataSetManger(QWidget *parent = nullptr);

    bool isTagTreeComplete();

    CWizardStepBar *stepBar() const { return m_stepBar; }
    CDataSetNameStep *nameStep() const { return m_nameStep; }
    CMixedAddDataSetTreeWidget *tree() const { return m_tree; }
    CMarkFileView *markView() const { return m_markView; }
    CMarkToolHandOff *handOff() const { return m_handOff; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    // Null until the tag rule question has been asked once, and again after that dialog is
    // destroyed.
    Lumafold::CModalTipDialog *ruleDialog() const;

signals:
    void signalModelCreateFinshed();

public slots:
    void showSucInfo();
    void showErrInfo(QString Errrmsg);
    void ChangeViewToPreviewIndex(int Index);
    // Returns true when the page has moved on to step 2 or 3.
    bool ChangeViewToNextIndex(int Index);
    bool slotBtnOk();
    void ClearContent();
    void showWiddgetWithAlreadySet(int DatasetID);
    void saveMarkFilePath(QString qstrFilePath);

private slots:
    void slotsMarkBtnClicked();
    void slotsManualTypeChoosed();

private:
    void initUi();
    bool saveDataSet();
    void openMarkTool(MARKTYPE shape);
    void showView(int step);

    CWizardStepBar *m_stepBar = nullptr;
    CDataSetNameStep *m_nameStep = nullptr;
    CMixedAddDataSetTreeWidget *m_tree = nullptr;
    CMarkFileView *m_markView = nullptr;
    CMarkToolHandOff *m_handOff = nullptr;
    // A QPointer turns null when the dialog is destroyed elsewhere, for instance with its parent,
    // so deleting through it cannot hit a dead object.
    QPointer<Lumafold::CModalTipDialog> m_ruleDialog;
    // Handed to the name step's save and reset by ClearContent.
    _DataSetVerInfo_ m_dataSet;
    // The answer to the latest tag rule question, meaningful only right after its exec.
    bool m_goOn = false;
    TalveroCore *m_core = nullptr;
};
