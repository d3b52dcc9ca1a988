#pragma once

#include "SettingValues.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class CalibConfigDlg;
class PlayWindowAccess;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The file a tool-bar update is about: its store key and media kind
// (1 picture, 2 video, 3 picture sequence).
struct ToolFileInfo
{
    QString strMediaPath;
    int nMediaKind = 0;
};

// The strip of buttons above the canvases: pointer, rectangle or
// quadrilateral (as "shape_type.txt" of the program folder offers), delete
// and save; it also owns the setup dialog of the basic configuration. It
// never talks to a canvas: the play window answers its signals.
class ToolDlg : public QWidget
{
    Q_OBJECT

public:
    explicit ToolDlg(QWidget *parent = nullptr);
    ~ToolDlg() override;

    // Emits Sig_LstShapeText with the captions of the shape buttons.
    void SendShapeTextList();
    // nType 1 a file shown, 2 the files closed, 3 another current canvas.
    void UpdateToolState(int nType, const ToolFileInfo *pFileInfo);

    int ShapeType() const { return m_nShapeType; }
    CalibConfigDlg *ConfigDialog() const { return m_pCalibConfigDlg; }

signals:
    bool Sig_SetToolMode(int nMode);
    void Sig_SetCalibMode(int nMode);
    void Sig_StatisticsCaliFrameInfo();
    void Sig_SaveCurCaliFrameInfo();
    void Sig_DeleteCurShape();
    void Sig_SetShapePointNum();
    void Sig_SetShapeMinSize();
    void Sig_LstShapeText(QStringList &lstShapeText);
    bool Sig_SetTemplateIndex(int nIndex);
    bool Sig_DrawWholeTemplate(int nIndex);
    bool Sig_GenTemplateVertex(int nIndex);
    bool Sig_NewTemplateBtnClicked();
    bool Sig_UpdateRenderMode();

public slots:
    void On_NoToolBtnClicked();
    void On_RectBtnClicked();
    void On_PolyonBtnClicked();
    void On_SetupBtnClicked();
    void On_DeleteBtnClicked();
    void On_SaveBtnClicked();
    void On_PointComboBoxChanged(QString str);
    void On_RenderHintComboBoxChanged(QString str);

private:
    void BuildForm();
    void Init();
    void InitPointNum();
    bool InitConnect();
    void ReadShapeType();
    void SelectTool(QPushButton *button, int nMode);
    void SetPointNumByText(const QString &str);
    int CurWndIndex() const;
    bool Usable(const QPushButton *button) const;

    PlayWindowAccess *m_pDlgShow = nullptr;
    CalibConfigDlg *m_pCalibConfigDlg = nullptr;
    ::clsBasicConfig m_stBasicConfig;
    int m_nShapeType = -1;

    QPushButton *m_pDeleteBtn = nullptr;
    QPushButton *m_pNoToolBtn = nullptr;
    QPushButton *m_pNewTemplateBtn = nullptr;
    QPushButton *m_pRectangleBtn = nullptr;
    QPushButton *m_pPolygonBtn = nullptr;
    QFrame *line1 = nullptr;
    QLabel *m_pPointNumLabel = nullptr;
    QComboBox *m_pPointNumComboBox = nullptr;
    QLabel *m_pRenderHintLabel = nullptr;
    QComboBox *m_pRenderHintComboBox = nullptr;
    QPushButton *m_pSetupBtn = nullptr;
    QPushButton *m_pSaveBtn = nullptr;
};
