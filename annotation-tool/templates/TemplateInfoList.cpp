/*
 * Shows a two-level tree of templates and their shapes and reports the target IDs behind a clicked
 * row. InitTemplateInfoList has to run after construction, as it makes the signal connections. A
 * template row is added with its shapes unavailable; later updates by template ID and shape index
 * give a shape its target number, look and flags. The number shown in column 0 is also the stored
 * ID that lookups and clicks read back. m_lstTemplateRows mirrors the top-level rows, so adding
 * and deleting must change both.
 */
#include "TemplateInfoList.h"

#include "NonModalMessageBox.h"
#include "TemplateHelper.h"
#include "TemplateManager.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTreeWidget>

namespace {

const QColor kTemplateRowBackground(0, 0, 0);
const QColor kRowText(255, 255, 255);
const QColor kShapeWithTarget(96, 96, 96);
const QColor kShapeWithoutTarget(192, 192, 192);
const QColor kShapeUnavailable(35, 35, 35);

void PaintRow(QTreeWidgetItem *row, const QColor &background)
{
    for (int column = 0; column < 2; ++column) {
        row->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
        row->setBackground(column, background);
        row->setForeground(column, kRowText);
    }
}

// Reads the ID back from the text of column 0, so that column must hold a plain decimal number.
// Empty or other text counts as 0.
int RowNumber(const QTreeWidgetItem *row)
{
    bool ok = false;
    const int value = row->text(0).toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

TemplateInfoList::TemplateInfoList(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.9);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TemplateInfoList"));
    setWindowTitle(QStringLiteral("TemplateInfoList"));
    resize(200, 400);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_pTreeWidget = new QTreeWidget(this);
    m_pTreeWidget->setObjectName(QStringLiteral("TreeWidget"));
    m_pTreeWidget->setColumnCount(2);
    m_pTreeWidget->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("类型")});
    m_pTreeWidget->header()->setDefaultSectionSize(72);
    m_pTreeWidget->header()->setMinimumSectionSize(35);
    // The tree spans all three grid rows of column 0. Column 1 stacks the button, the slider and a
    // spacer; rows 1 and 2 share the spare height 1 to 2, which keeps the slider in the upper
    // part.
    grid->addWidget(m_pTreeWidget, 0, 0, 3, 1);

    m_pBtnTreeVision = new QPushButton(QStringLiteral("模\n板\n信\n息\n列\n表"), this);
    m_pBtnTreeVision->setObjectName(QStringLiteral("BtnTreeVision"));
    m_pBtnTreeVision->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_pBtnTreeVision->setMaximumWidth(18);
    m_pBtnTreeVision->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_pBtnTreeVision, 0, 1);

    m_pSliderAlpha = new QSlider(Qt::Vertical, this);
    m_pSliderAlpha->setObjectName(QStringLiteral("VSliderAlpha"));
    m_pSliderAlpha->setRange(30, 100);
    // Matches the opacity of 0.9 set above. The slider is not connected yet, so this value does
    // not reach the window by itself.
    m_pSliderAlpha->setValue(90);
    m_pSliderAlpha->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_pSliderAlpha, 1, 1);

    grid->addItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 2);
    grid->setColumnStretch(0, 1);
}

// Runs while the tree still exists, because child widgets are destroyed only after this body. The
// rows in the list are therefore still valid here, and deleting a template row also deletes its
// shape rows.
TemplateInfoList::~TemplateInfoList()
{
    for (QTreeWidgetItem *row : m_lstTemplateRows) {
        if (QTreeWidget *tree = row->treeWidget())
            tree->takeTopLevelItem(tree->indexOfTopLevelItem(row));
        delete row;
    }
}

// Call it once: a second call would connect the button again, and one click would then toggle the
// tree twice. The connections are chained with &&, so a failed one leaves the later ones unmade
// and gives false. The tree and slider start hidden, as m_bTreeVisible is false at first.
bool TemplateInfoList::InitTemplateInfoList()
{
    m_pTreeWidget->setMinimumWidth(90);
    m_pTreeWidget->setColumnWidth(0, 85);
    m_pTreeWidget->setColumnWidth(1, 93);
    ApplyTreeVisibility();
    return connect(m_pBtnTreeVision, &QPushButton::clicked, this, &TemplateInfoList::On_BtnTreeVisionClicked)
           && connect(m_pSliderAlpha, &QSlider::valueChanged, this, &TemplateInfoList::On_SliderTreeAlphaValueChanged)
           && connect(m_pTreeWidget, &QTreeWidget::itemClicked, this,
                      [this](QTreeWidgetItem *item, int) { On_ItemClicked(item); })
           && connect(m_pTreeWidget, &QTreeWidget::itemExpanded, this, &TemplateInfoList::On_ItemExpanded);
}

void TemplateInfoList::ApplyTreeVisibility()
{
    m_pTreeWidget->setVisible(m_bTreeVisible);
    m_pSliderAlpha->setVisible(m_bTreeVisible);
}

void TemplateInfoList::On_BtnTreeVisionClicked()
{
    m_bTreeVisible = !m_bTreeVisible;
    ApplyTreeVisibility();
}

void TemplateInfoList::On_SliderTreeAlphaValueChanged(int nVal)
{
    // With the range 30 to 100 the opacity runs from 0.3 to 1.0, so the slider cannot make the
    // window vanish. The test guards the division should the range be changed.
    if (m_pSliderAlpha->maximum() > 0)
        setWindowOpacity(static_cast<double>(nVal) / m_pSliderAlpha->maximum());
}

// A shape row yields its own number, a template row the numbers of all its shapes, and a template
// row is also opened. Rows reading -1 are left out, and nothing is emitted for an empty list. The
// signal hands over a reference to the local list, so a receiver must copy what it wants to keep.
void TemplateInfoList::On_ItemClicked(QTreeWidgetItem *pItemClick)
{
    if (!pItemClick)
        return;
    QList<int> ids;
    const auto take = [&ids](const QTreeWidgetItem *row) {
        const int id = RowNumber(row);
        if (id != -1)
            ids << id;
    };
    if (pItemClick->parent()) {
        take(pItemClick);
    } else {
        for (int i = 0; i < pItemClick->childCount(); ++i)
            take(pItemClick->child(i));
        On_ItemExpanded(pItemClick);
    }
    if (!ids.isEmpty())
        emit Sig_SelectLstTargetID(ids);
}

// Keeps at most one template open: the given row is expanded, the others are collapsed and the row
// is scrolled to the centre. Null collapses them all.
void TemplateInfoList::On_ItemExpanded(QTreeWidgetItem *pItemCurr)
{
    // setExpanded makes the tree emit itemExpanded, which is connected to this very slot. Without
    // the blocker the call would enter itself again.
    const QSignalBlocker blocker(m_pTreeWidget);
    for (QTreeWidgetItem *row : m_lstTemplateRows)
        row->setExpanded(row == pItemCurr);
    if (pItemCurr)
        m_pTreeWidget->scrollToItem(pItemCurr, QAbstractItemView::PositionAtCenter);
}

QTreeWidgetItem *TemplateInfoList::FindTemplateRow(int nTemplateID) const
{
    for (QTreeWidgetItem *row : m_lstTemplateRows)
        if (RowNumber(row) == nTemplateID)
            return row;
    return nullptr;
}

// Sets number, colour and flags together, so they always agree. While creating, or with a negative
// ID, the row is dark and neither selectable nor enabled. An ID above 0, such as 12, gives
// mid-grey and an enabled row; 0 gives light grey and a row that stays disabled, since
// ItemIsEnabled is missing.
void TemplateInfoList::SetShapeTarget(QTreeWidgetItem *pShapeRow, int nTargetID, bool bCreating)
{
    pShapeRow->setText(0, QString::number(nTargetID));
    if (bCreating || nTargetID < 0) {
        PaintRow(pShapeRow, kShapeUnavailable);
        pShapeRow->setFlags(Qt::ItemNeverHasChildren);
    } else if (nTargetID > 0) {
        PaintRow(pShapeRow, kShapeWithTarget);
        pShapeRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    } else {
        PaintRow(pShapeRow, kShapeWithoutTarget);
        pShapeRow->setFlags(Qt::ItemIsSelectable);
    }
}

// The ID names the row in this list, while the index addresses the template in TemplateManager;
// the two are not interchangeable. A repeated ID is refused with a message, which keeps
// FindTemplateRow unambiguous. An index unknown to the store still adds a row, with an empty name
// and no shapes.
bool TemplateInfoList::On_InfoListAddTemplate(int nTemplateID, int nTemplateIndex)
{
    if (FindTemplateRow(nTemplateID)) {
        NonModalMessageBox::ShowMessage(
            QStringLiteral("模板编号：%1 已存在，添加至信息列表失败！").arg(nTemplateID));
        return false;
    }
    TemplateManager *store = TemplateManager::GetInstance();
    auto *row = new QTreeWidgetItem(m_pTreeWidget);
    row->setText(0, QString::number(nTemplateID));
    row->setText(1, store->GetTemplateDescript(nTemplateIndex));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsAutoTristate);
    PaintRow(row, kTemplateRowBackground);
    m_lstTemplateRows << row;
    const int shapes = store->GetShapeCount(nTemplateIndex);
    // Shapes are read by the keys 0 to count - 1, and child i stands for shape i, which
    // On_InfoListUpdateShape relies on. A key missing from the store reads as type 0 and shows
    // "空".
    for (int i = 0; i < shapes; ++i) {
        auto *shapeRow = new QTreeWidgetItem(row);
        shapeRow->setText(1, QStringLiteral("   ") + TemplateHelper::GetShapeTypeName(store->GetShapeType(nTemplateIndex, i)));
        SetShapeTarget(shapeRow, 0, true);
    }
    On_ItemExpanded(row);
    return true;
}

void TemplateInfoList::On_InfoListDeleteTemplate(int nTemplateID)
{
    QTreeWidgetItem *row = FindTemplateRow(nTemplateID);
    if (!row)
        return;
    qDeleteAll(row->takeChildren());
    m_pTreeWidget->takeTopLevelItem(m_pTreeWidget->indexOfTopLevelItem(row));
    // The pointer must leave the list before the row is deleted, because FindTemplateRow and
    // On_ItemExpanded dereference every entry.
    m_lstTemplateRows.removeOne(row);
    delete row;
}

// The first update takes a shape out of its creating state. An unknown template ID or a shape
// index outside the child rows is ignored.
void TemplateInfoList::On_InfoListUpdateShape(int nTemplateID, int nShapeIndex, int nTargetID)
{
    QTreeWidgetItem *row = FindTemplateRow(nTemplateID);
    if (!row || nShapeIndex < 0 || nShapeIndex >= row->childCount())
        return;
    SetShapeTarget(row->child(nShapeIndex), nTargetID, false);
}

void TemplateInfoList::On_InfoListExpandTemplate(int nTemplateID)
{
    if (QTreeWidgetItem *row = FindTemplateRow(nTemplateID))
        On_ItemExpanded(row);
}
