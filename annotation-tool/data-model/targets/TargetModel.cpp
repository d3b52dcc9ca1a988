/*
 * Holds one target in working form: its ID, its tag page and its shape, which carries the label.
 * Loaders and Clone fill a model, ToTarget turns it into a storable record, and BuildLabel derives
 * the coloured label texts from the tag page and its template. TargetModelManager lends models out
 * and takes them back; Release resets each one, so a recycled model starts like a new one. One
 * file-level lock guards the pool's free list and creation count, but not the models while they
 * are lent.
 */
#include "TargetModel.h"

#include "SettingsStore.h"
#include "TargetPropertyPageDlg.h"

#include <QByteArray>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

QMutex targetModelPoolLock;
std::atomic<TargetModelManager *> targetModelPoolInstance{nullptr};

const QColor targetErrorRed(0xff, 0x00, 0x00);

// A leading decimal integer as the C library reads one; 0 when there is none.
int leadingInt(const std::string &text)
{
    return std::atoi(text.c_str());
}

QString fromLocal(const std::string &text)
{
    return QString::fromLocal8Bit(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

TargetModel::TargetModel()
{
    // A new model and a recycled one start alike.
    Reset();
}

bool TargetModel::SetPropertyPage(const Brannock::clsPropertyPage *page)
{
    if (!page)
        return false;
    m_page.PropertyPageName = page->PropertyPageName;
    m_page.PropertyPageDescript = page->PropertyPageDescript;
    m_page.TagGroups = page->TagGroups;
    m_page.IsDisplay = page->IsDisplay;
    return true;
}

// penStyle is not among the copied fields, so the model keeps its own, which is 1 after Reset.
bool TargetModel::SetShapeInfo(const MRK_SHAPE_INFO *shape)
{
    if (!shape)
        return false;
    m_shape.shapeId = shape->shapeId;
    m_shape.selectable = shape->selectable;
    m_shape.selected = shape->selected;
    m_shape.editable = shape->editable;
    m_shape.visible = shape->visible;
    m_shape.shapeType = shape->shapeType;
    m_shape.points = shape->points;
    m_shape.label = shape->label;
    m_shape.fillOpacity = shape->fillOpacity;
    m_shape.penColor = shape->penColor;
    m_shape.fillColor = shape->fillColor;
    m_shape.state = shape->state;
    return true;
}

// The copy comes from the pool and belongs to the caller, who gives it back with Release. m_target
// is not copied, because ToTarget rebuilds it from the ID, shape and page.
TargetModel *TargetModel::Clone() const
{
    TargetModel *copy = TargetModelManager::GetInstance()->Acquire();
    if (!copy)
        return nullptr;
    copy->SetID(m_id);
    copy->SetPropertyPage(&m_page);
    if (!copy->SetShapeInfo(&m_shape)) {
        TargetModelManager::GetInstance()->Release(copy);
        return nullptr;
    }
    return copy;
}

// The inverse of the switch in LoadTargetShapeType; 0 tells ToTarget that the shape has no record
// form.
int TargetModel::RecordTypeOfShape(int shapeType)
{
    switch (shapeType) {
    case MRK_SHAPE_RECT: return 1;
    case MRK_SHAPE_CIRCLE: return 2;
    case MRK_SHAPE_POLYGON: return 3;
    case MRK_SHAPE_DOT: return 8;
    case MRK_SHAPE_LINE: return 6;
    case MRK_SHAPE_POLYLINE: return 5;
    case MRK_SHAPE_LINEPEN: return 7;
    case MRK_SHAPE_SQUARE: return 9;
    default: return 0;
    }
}

// Returns a reference to the model's own record: the next ToTarget rewrites it and Release resets
// it, so a caller that needs it longer must copy it.
Brannock::clsTarget &TargetModel::ToTarget()
{
    m_target.TargetID = m_id;
    m_target.TargetType = RecordTypeOfShape(m_shape.shapeType);
    // Both lists are rebuilt for every shape: a type without a record form
    // stores nothing rather than what a former target left behind.
    m_target.Vertex.clear();
    m_target.PropertyPages.clear();
    if (m_target.TargetType == 0)
        return m_target;
    m_target.Vertex.reserve(static_cast<size_t>(m_shape.points.size()));
    for (const MRK_NORM_POINT &point : m_shape.points) {
        Brannock::clsVertex vertex;
        vertex.fX = point.x;
        vertex.fY = point.y;
        m_target.Vertex.push_back(vertex);
    }
    m_target.PropertyPages.push_back(m_page);
    return m_target;
}

void TargetModel::Reset()
{
    // Everything a new model has: a recycled model must not write the tags,
    // colours or record of its former target into another one.
    m_id = -1;
    m_page = Brannock::clsPropertyPage();
    m_shape = MRK_SHAPE_INFO();
    m_shape.shapeId = -1;
    m_shape.selectable = 1;
    m_shape.selected = 1;
    m_shape.editable = 1;
    m_shape.visible = 1;
    m_shape.penStyle = 1;
    m_shape.shapeType = 0;
    m_target = Brannock::clsTarget();
    m_sizeValid = true;
}

// The table has 20 colours, so index 1 gives red and index 20 an invalid QColor, which BuildLabel
// replaces by the pen colour.
QColor TargetModel::LabelColor(unsigned int index)
{
    static const QRgb colors[] = {0xd6d6d6, 0xff0000, 0x71c671, 0xff9912, 0xa020f0, 0xc5c1aa, 0x9c661f,
                                  0x00ffff, 0x082e54, 0xff8000, 0x00c78c, 0xda70d6, 0x00ff00, 0xb0171f,
                                  0x000000, 0xffffff, 0xe3cf57, 0x8b864e, 0x7fff00, 0x191970};
    if (index >= sizeof(colors) / sizeof(colors[0]))
        return QColor();
    return QColor(colors[index]);
}

void TargetModel::appendLabel(const QString &text, const QColor &color)
{
    MRK_LABEL_ITEM item;
    item.text = text;
    item.color = color;
    m_shape.label.items.append(item);
}

// Rebuilds the label in the order ID, page description, tag texts, leaving out what is switched
// off. If the page has no template, or its name or group count differs from the template's, the
// label ends with at most the ID.
void TargetModel::BuildLabel()
{
    m_shape.label.items.clear();
    m_shape.label.reserved = 0;

    bool showID = false;
    {
        LockedSettingValues settings;
        showID = settings->stAllGlbConfig.stOtherConfig.bShowLabelID;
    }
    int insertAt = 0;
    if (showID) {
        appendLabel(QString::number(m_id), m_shape.penColor);
        insertAt = 1;
    }

    Brannock::clsPropertyPage pageTemplate;
    if (!TargetPropertyPageDlg::GetPageTemplate(fromLocal(m_page.PropertyPageName), pageTemplate))
        return;
    if (pageTemplate.TagGroups.size() != m_page.TagGroups.size()
        || pageTemplate.PropertyPageName != m_page.PropertyPageName)
        return;

    // Converted once to the local 8-bit encoding, the one the page texts are read with, so the
    // comparison below can be done on raw bytes.
    static const std::string unsure = QString::fromUtf8("不确定").toLocal8Bit().toStdString();
    const QString pageName = fromLocal(m_page.PropertyPageName);
    for (size_t g = 0; g < pageTemplate.TagGroups.size(); ++g) {
        const Brannock::clsTagGroup &templateGroup = pageTemplate.TagGroups[g];
        const Brannock::clsTagGroup &group = m_page.TagGroups[g];
        // Groups and tags are matched by position and then by name. The size checks keep t, like g
        // above, inside both lists; a group that differs is skipped and the others can still be
        // shown.
        if (templateGroup.Tags.size() != group.Tags.size() || templateGroup.TagGroupName != group.TagGroupName)
            continue;
        for (size_t t = 0; t < templateGroup.Tags.size(); ++t) {
            const Brannock::clsTag &templateTag = templateGroup.Tags[t];
            const Brannock::clsTag &tag = group.Tags[t];
            if (leadingInt(templateTag.TagExtra) != 1 || templateTag.TagName != tag.TagName)
                continue;
            const int ctrlType = TargetPropertyPageDlg::GetCtrlType(pageName, fromLocal(group.TagGroupName),
                                                                    fromLocal(templateTag.TagName));
            const bool valueShown = ctrlType == 3 || ctrlType == 4 || ctrlType == 5 || ctrlType == 1000;
            for (const Brannock::clsSubTag &subTag : tag.SubTags) {
                QString text;
                if (valueShown)
                    text = fromLocal(subTag.SubTagValue);
                else if (subTag.SubTagDescript != unsure)
                    text = fromLocal(subTag.SubTagDescript);
                if (text.isEmpty())
                    continue;
                // toUInt gives 0 for a value that is no number, which selects the first table
                // colour. A value of 7 selects index 7, while 25 lies past the table, so the pen
                // colour is used.
                const QColor indexColor = LabelColor(fromLocal(subTag.SubTagValue).toUInt());
                appendLabel(text, indexColor.isValid() ? indexColor : m_shape.penColor);
            }
        }
    }

    // The description is inserted last but must stand before the tag texts: at 1 behind a shown
    // ID, otherwise at 0.
    if (leadingInt(m_page.IsDisplay) == 1) {
        MRK_LABEL_ITEM item;
        item.text = fromLocal(m_page.PropertyPageDescript);
        item.color = m_shape.penColor;
        m_shape.label.items.insert(insertAt, item);
    }
}

// Shows the ID whatever the settings say; the next BuildLabel replaces both items.
void TargetModel::SetErrorLabel(const QString &text)
{
    m_shape.label.items.clear();
    m_shape.label.reserved = 0;
    appendLabel(QString::number(m_id), targetErrorRed);
    appendLabel(text, targetErrorRed);
}

TargetModelManager *TargetModelManager::GetInstance()
{
    TargetModelManager *instance = targetModelPoolInstance.load();
    if (instance)
        return instance;
    TargetModelManager *made = new TargetModelManager;
    TargetModelManager *expected = nullptr;
    if (!targetModelPoolInstance.compare_exchange_strong(expected, made)) {
        delete made; // another thread published first
        return expected;
    }
    return made;
}

TargetModelManager::~TargetModelManager()
{
    QMutexLocker lock(&targetModelPoolLock);
    qDeleteAll(m_free);
    m_free.clear();
}

// m_created counts new models only, so after 3 creations and 1 release CreatedCount minus
// FreeCount gives the 2 still lent.
TargetModel *TargetModelManager::Acquire()
{
    QMutexLocker lock(&targetModelPoolLock);
    if (m_free.isEmpty()) {
        TargetModel *model = new (std::nothrow) TargetModel;
        if (model)
            ++m_created;
        return model;
    }
    return m_free.takeFirst();
}

// Resetting on return means idle models hold no tags or points. A model must be released once
// only: the list is not checked for duplicates, and a second entry would give one model to two
// holders.
bool TargetModelManager::Release(TargetModel *model)
{
    if (!model)
        return false;
    QMutexLocker lock(&targetModelPoolLock);
    model->Reset();
    m_free.append(model);
    return true;
}

int TargetModelManager::FreeCount() const
{
    QMutexLocker lock(&targetModelPoolLock);
    return m_free.size();
}

int TargetModelManager::CreatedCount() const
{
    QMutexLocker lock(&targetModelPoolLock);
    return m_created;
}
