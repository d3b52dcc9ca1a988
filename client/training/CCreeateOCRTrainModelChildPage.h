/*
 * Declares a form widget that can be filled, checked, read out and cleared through its slots, and
 * that asks for other views by signal instead of switching to them itself.
 */
#pragma once

#include "DataSetDefine.h"
#include "ModelDefine.h"

#include <QScopedPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace Ui {
class CCreeateOCRTrainModelChildPage;
}

// The training form of text-recognition models: targets, model and data
// set, without tags or options.
class CCreeateOCRTrainModelChildPage : public QWidget
{
    Q_OBJECT

public:
    explicit CCreeateOCRTrainModelChildPage(QWidget *parent = nullptr);
    // Declared here and defined elsewhere because Ui::CCreeateOCRTrainModelChildPage is only
    // forward-declared in this header, and QScopedPointer needs the complete type to delete it. An
    // inline default destructor would not compile in files that include only this header.
    ~CCreeateOCRTrainModelChildPage() override;


signals:
    void skipToCreateSetTipsView();
    void skipToTrainModelsView();
    void updateCurrentSelectApplicationType(int SelectType);

public slots:
    bool showOrdinaryWidget();
    bool GetCurrentSelectedData(std::vector<_ApplyTypeValue_> &vecApplyType, _ModelInfo_ &stModelInfo,
                                _DataSetVerInfo_ &stDataSetVerInfo);
    bool checkCurrentInputData();
    bool GetCurrentModelInfo(_ModelInfo_ &Info);
    bool GetCurrentSetInfo(_DataSetVerInfo_ &Info);
    void BeginBasicTrain();
    void clearContent();
    void skipToCreateSetTipsBtn();

private:
    void initPage();
    void onTrainStarted();
    void showTrainError(const std::string &error);

    // One record per combo row, in row order.
    std::vector<_DataSetVerInfo_> m_dataSets;
    std::vector<_ModelInfo_> m_models;
    QScopedPointer<Ui::CCreeateOCRTrainModelChildPage> m_ui;
};
