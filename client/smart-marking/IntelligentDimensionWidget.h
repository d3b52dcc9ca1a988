#pragma once

#include "CoreEnums.h"
#include "DataSetDefine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

class ActiveLearnGuidanceWidget;
class BlendPreAnnotationWidget;
class PreAnnotationWidget;

namespace Lumafold {
class CFancyTabWidget;
class CModalTipDialog;
class CPrimaryButton;
class CPushButton;
}

// The smart-marking page of the data set workspace: pre-annotation with a
// trained model version (the detection or the mixed page on the first tab)
// or active learning (second tab), started by "开始标注".
class IntelligentDimensionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IntelligentDimensionWidget(QWidget *parent = nullptr);
    ~IntelligentDimensionWidget() override;

    // Loads a data set into the page and its tabs.
    void showAlreadySet(int setID);

    // Read access for the workspace and tests.
    Lumafold::CFancyTabWidget *tabWidget() const { return m_tabs; }
    PreAnnotationWidget *preAnnotationPage() const { return m_preAnnotation; }
    ActiveLearnGuidanceWidget *activeLearnPage() const { return m_activeLearn; }
    BlendPreAnnotationWidget *blendPreAnnotationPage() const { return m_blendPreAnnotation; }
    Lumafold::CPrimaryButton *beginButton() const { return m_beginButton; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelButton; }
    int dataSetId() const { return m_dataSetId; }
    Lumafold::CModalTipDialog *errorTip() const;
    // Why the tab in front cannot start: its first readiness row not met.
    QString startBlocker() const;

signals:
    void signalsCancelBtnClicked();
    void skipToMarkResultShowWidget(QString qstrDataSetName, int qInteSetID, SmartMarkType enSmartMarkType);

private slots:
    void slotBeginBtnClicked();
    void slotCancelBtnClicked();
    // Enabled only while the tab in front may start; its tip says why not.
    void updateBeginButton();

private:
    void buildForm();
    void initTabs();
    void putFirstTabPage(QWidget *page);
    void showErrorTip(const std::string &strError, const QString &strTitle);

    PreAnnotationWidget *m_preAnnotation = nullptr;
    ActiveLearnGuidanceWidget *m_activeLearn = nullptr;
    BlendPreAnnotationWidget *m_blendPreAnnotation = nullptr;
    QString m_dataSetName;
    _DataSetVerInfo_ m_dataSet;
    QPointer<Lumafold::CModalTipDialog> m_errorTip;
    int m_dataSetId = -1;

    Lumafold::CFancyTabWidget *m_tabs = nullptr;
    Lumafold::CPrimaryButton *m_beginButton = nullptr;
    Lumafold::CPushButton *m_cancelButton = nullptr;
};
