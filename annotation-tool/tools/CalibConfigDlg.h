#pragma once

#include "SettingValues.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One event type of an algorithm ("Events" children in the algorithm file).
struct AlgorithmEventInfo
{
    QString Descript;
    QString Value;
};

struct AlgorithmInfo
{
    QString Name;
    QString Descript;
    int Value = 0;
    QList<AlgorithmEventInfo> Events;
};

// The setup dialog "标定配置" of a file's basic configuration: algorithm and
// event type (from "Config/AlgorithmEvent.xml"), the video frame step, the
// minimum target size, and the two options that carry target attributes over
// to other frames of the same target ID. It stores nothing itself.
class CalibConfigDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CalibConfigDlg(QWidget *parent = nullptr);

    // Reads the controls into the five values (fields without a match keep
    // theirs). Always true.
    bool GetConfig(::clsBasicConfig &config) const;
    // Shows the five values. Always true.
    bool SetConfig(const ::clsBasicConfig &config);
    void EnableVideoConfig(bool bEnable);
    // Shows the rows that fit a media kind: 1 picture, 2 video, 3 picture
    // sequence.
    void SetMediaType(int nKind);

    QCheckBox *CailAttrCheckBox() const { return m_pCailAttrCheckBox; }
    QCheckBox *CailPosCheckBox() const { return m_pCailPosCheckBox; }

public slots:
    void On_AlgComboChanged(const QString &strText);
    void On_StepModifyBtnClicked();

private:
    bool Init();
    bool ReadAlgorithmEvent(const QString &path);
    void FillEvents(const AlgorithmInfo &algorithm);

    QMap<int, AlgorithmInfo> m_mapAlgorithm;

    QLabel *m_pAlgLabel = nullptr;
    QComboBox *pComBoxAlgType = nullptr;
    QLabel *m_pEventLabel = nullptr;
    QComboBox *pComBoxEventType = nullptr;
    QLabel *m_pStepLabel = nullptr;
    QLineEdit *lineEditFrameStep = nullptr;
    QPushButton *m_pStepModifyBtn = nullptr;
    QLabel *m_pMinWidthLabel = nullptr;
    QLineEdit *lineEditMinObjWidth = nullptr;
    QLabel *m_pMinHeightLabel = nullptr;
    QLineEdit *lineEditMinObjHeight = nullptr;
    QCheckBox *m_pCailAttrCheckBox = nullptr;
    QCheckBox *m_pCailPosCheckBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
