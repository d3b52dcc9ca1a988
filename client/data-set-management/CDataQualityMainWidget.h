#pragma once

#include "DataSetDefine.h"

#include <QMovie>
#include <QWidget>

class DataQualityOverView;
class ImageQualityDiagnosis;
class TargetQualityDiagnosis;
class QLabel;

namespace Lumafold {
class CFancyTabWidget;
class CNomalMessage;
class CPushButton;
}

// The platform's quality diagnosis of one data set over three tabs, with a
// refresh button that starts a new analysis and the time of the one shown.
// A data set never analysed starts its first analysis when the page opens.
// The page does not poll: a newer result shows the next time it opens.
class CDataQualityMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDataQualityMainWidget(QWidget *parent = nullptr);

    void showSetInfo(int dataSetId);

    Lumafold::CFancyTabWidget *tabs() const { return m_tabs; }
    Lumafold::CPushButton *refreshButton() const { return m_refreshButton; }
    QLabel *timeLabel() const { return m_timeLabel; }
    Lumafold::CNomalMessage *toast() const { return m_toast; }

public slots:
    void SlotReflash();
    void setButtonIcon(int index);
    void removeIcon(QMovie::MovieState state);
    void SlotCurrentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void setRefreshing(bool idle);
    void placeControls();
    void showFirstAnalysisToast();
    void showToast(const QString &text, int state);

    Lumafold::CFancyTabWidget *m_tabs = nullptr;
    DataQualityOverView *m_overview = nullptr;
    ImageQualityDiagnosis *m_pictureQuality = nullptr;
    TargetQualityDiagnosis *m_targetQuality = nullptr;
    _DataSetVerInfo_ m_dataSet;
    Lumafold::CPushButton *m_refreshButton = nullptr;
    QLabel *m_timeLabel = nullptr;
    bool m_refreshAllowed = false;
    QMovie *m_movie = nullptr;
    Lumafold::CNomalMessage *m_toast = nullptr;
};
