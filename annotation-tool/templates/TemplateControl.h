#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace Brannock {
class clsFrameInfo;
}

// Where a target stood in a placed template.
struct TemplateShapeRef
{
    int nTemplateIndex = 0;
    int nTemplateID = 0;
    int nShapeIndex = 0;
};

// The templates placed on the frame a canvas shows: which target plays which
// shape of which template, the template being drawn and the shape the next
// drawn target becomes. Switches the canvas's tool to that shape's type,
// tells the template list what changed, decides what a deletion removes,
// follows undo and redo, and keeps the placed templates in the frame record.
// GUI thread only.
class TemplateControl : public QObject
{
    Q_OBJECT

public:
    // Events of placed templates carry this bit in their FrameEventType.
    static constexpr int kTemplateEventFlag = 0x2000000;

    TemplateControl() = default;

    void SetTemplateIndex(int nIndex);
    bool IsTemplateSelected() const { return m_nCurTemplateIndex >= 0; }
    int GetCurShapeType() const;
    QString GetCurPropertyPageName() const;
    void NextShape();
    void PrevShape();
    int AddTargetToTemplate(int nTargetID);
    void UpdateSelectedTargets(QList<int> lstSelected);
    QList<int> DeleteTemplateTargets(QList<int> lstSelected);
    bool RemoveTemplateTarget(int nTargetID);
    bool RestoreTemplateTarget(int nTargetID);
    void RemoveEmptyTemplates();
    // Writes the placed templates into the frame record. Leaving the frame
    // (or saving), the template list loses their rows; an edit of the frame
    // still shown stores it with the rows kept.
    bool SaveTemplatesToFrame(Brannock::clsFrameInfo *pFrame, bool leavingFrame = true);
    bool LoadTemplatesFromFrame(const Brannock::clsFrameInfo *pFrame);
    bool Clear();

    // The answer a canvas gives to Sig_GetNewTemplateID: one above the
    // largest placed-template ID and the largest event key of the shown
    // frame's stored record (null when it has none), so that a new placed
    // template never replaces another event of the frame.
    int NewTemplateID(const Brannock::clsFrameInfo *pStoredFrame) const;

    // The placed templates: ID to target IDs in shape order (-1 no target).
    QMap<int, QList<int>> PlacedTemplates() const { return m_mapTemplateTargets; }
    int CurTemplateIndex() const { return m_nCurTemplateIndex; }
    int CurShapeIndex() const { return m_nCurShapeIndex; }
    int CurTemplateID() const { return m_nCurTemplateID; }

signals:
    // The ID for a new placed template, 0 when none (answered by the canvas
    // through a direct connection).
    int Sig_GetNewTemplateID();
    bool Sig_SetToolMode(int nMode);
    void Sig_InfoListAddTemplate(int nTemplateID, int nTemplateIndex);
    void Sig_InfoListDeleteTemplate(int nTemplateID);
    void Sig_InfoListUpdateShape(int nTemplateID, int nShapeIndex, int nTargetID);
    void Sig_InfoListExpandTemplate(int nTemplateID);

private:
    void EmitToolModeOfShape(int nShapeIndex);
    bool CanStep() const;
    int ShapeCountOf(int nTemplateIndex) const;
    // The shape index after a placed template's list: its length, modulo the
    // template's shape count when there is one.
    int NextShapeIndexOf(int nTemplateID) const;

    int m_nCurTemplateIndex = -1;
    int m_nCurShapeIndex = 0;
    int m_nCurTemplateID = 0;
    QMap<int, QList<int>> m_mapTemplateTargets;
    QMap<int, int> m_mapTargetTemplate;
    QMap<int, int> m_mapTemplateIndex;
    QMap<int, TemplateShapeRef> m_mapTargetShape;
};
