#pragma once

#include "CalibInfo.h"
#include "MRKEditSDK.h"

#include <QColor>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>


// The change state the tool gives a shape whose change it has dealt with:
// the drawing engine never reports it, and the canvas does nothing for it.
constexpr int ShapeStateUntouched = 5;

// One annotated target of the frame a canvas shows, in the two forms the tool
// works with side by side: the drawing engine's shape record, which the canvas
// draws and edits, and the property page with the target's class and tags.
// The stored record (ToTarget) is rebuilt from both on demand.
//
// Models come from TargetModelManager and go back to it; nobody creates or
// deletes them one by one.
class TargetModel : public QObject
{
public:
    TargetModel();

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetShapeType() const { return m_shape.shapeType; }

    Brannock::clsPropertyPage &GetPropertyPage() { return m_page; }
    const Brannock::clsPropertyPage &GetPropertyPage() const { return m_page; }
    // Copies all four members of the page; false for none.
    bool SetPropertyPage(const Brannock::clsPropertyPage *page);

    MRK_SHAPE_INFO &GetShapeInfo() { return m_shape; }
    const MRK_SHAPE_INFO &GetShapeInfo() const { return m_shape; }
    // Copies every field of the shape but its pen style; false for none.
    bool SetShapeInfo(const MRK_SHAPE_INFO *shape);

    // A new model from the pool with this one's ID, page and shape; none when
    // the pool gives none. The size-valid flag is not copied.
    TargetModel *Clone() const;

    // Rebuilds the stored record from the ID, shape and page and returns it;
    // valid until the next rebuild.
    Brannock::clsTarget &ToTarget();

    // Back to the state of a new model, so a recycled model carries nothing
    // (tags, colours, record) of its former target.
    void Reset();

    // Composes the label: the ID when the settings ask for it, the class text
    // when the page asks for it, then one coloured text per shown tag value.
    void BuildLabel();
    // The ID and text, both red, instead of the label.
    void SetErrorLabel(const QString &text);

    bool IsSizeValid() const { return m_sizeValid; }
    void SetSizeValid(bool valid) { m_sizeValid = valid; }

    // The colour of tag-value colour index, or an invalid colour for indices
    // without one of their own (20 and above).
    static QColor LabelColor(unsigned int index);
    // The record type stored for a drawing engine shape type; 0 for none.
    static int RecordTypeOfShape(int shapeType);

private:
    void appendLabel(const QString &text, const QColor &color);

    int m_id = -1;
    Brannock::clsPropertyPage m_page;
    MRK_SHAPE_INFO m_shape;
    Brannock::clsTarget m_target;
    bool m_sizeValid = true;
};

// The process-wide pool of target models, first in first out. Acquire hands
// out a model (new when the pool is empty); Release resets a model and takes
// it back. The pool grows on demand and never shrinks while the tool runs.
class TargetModelManager : public QObject
{
public:
    static TargetModelManager *GetInstance();

    TargetModel *Acquire();
    bool Release(TargetModel *model);

    // Models waiting in the pool and models made so far (for leak checks).
    int FreeCount() const;
    int CreatedCount() const;

private:
    TargetModelManager() = default;
    ~TargetModelManager() override;

    QList<TargetModel *> m_free;
    int m_created = 0;
};

// Gives a model back to the pool; for callers that hold one and drop it.
inline void ReleaseTargetModel(TargetModel *model)
{
    TargetModelManager::GetInstance()->Release(model);
}
