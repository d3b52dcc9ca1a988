#pragma once

#include "DataSetDefine.h"

#include <QWidget>

class CDataSetNameStep;
class CMarkFileView;
class CMarkToolHandOff;
class CWizardStepBar;

// Creates an OCR data set in two steps: its name, then marking in the
// annotation tool and the upload of an annotation file the user picks.
class OCRCreateSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OCRCreateSetWidget(QWidget *parent = nullptr);

    CWizardStepBar *stepBar() const { return m_stepBar; }
    CDataSetNameStep *nameStep() const { return m_nameStep; }
    CMarkFileView *markView() const { return m_markView; }
    CMarkToolHandOff *handOff() const { return m_handOff; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }

signals:
    void signalModelCreateFinshed();

public slots:
    bool ChangeViewToNextIndex(int Index);
    void ChangeViewToPreviewIndex(int Index);
    bool slotBtnOk();
    void ClearContent();

private:
    void initUi();
    bool saveDataSet();
    void openMarkTool();
    void showErrorTip(const QString &text);
    void showView(int step);

    CWizardStepBar *m_stepBar = nullptr;
    CDataSetNameStep *m_nameStep = nullptr;
    CMarkFileView *m_markView = nullptr;
    CMarkToolHandOff *m_handOff = nullptr;
    _DataSetVerInfo_ m_dataSet;
};
