/*
 * A dialog that edits a list of shape rows and stores them as a new template. Each row has a type
 * box, a page box, loaded vertices in m_mapRowVertex and a target ID in m_lstTargetID, all
 * addressed by the row number and moved together. Row widgets are made once for a fixed place in
 * the grid and later hidden or shown again; inserting, deleting and swapping move the values
 * between rows, not the widgets. Init and On_LstShapeText have to come before SetTemplateInfo,
 * which fills the rows. OK checks the names, reads the visible rows, adds the template to the
 * store and then signals the target IDs.
 */
#include "TemplateConstruct.h"

#include "NonModalMessageBox.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateHelper.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

// Builds the fixed widgets only. The grid for the rows starts empty, and no button does anything
// until Init has connected it.
TemplateConstruct::TemplateConstruct(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TemplateConstruct"));
    resize(400, 500);
    setWindowTitle(QStringLiteral("创建模板"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(6);
    vertical->setContentsMargins(11, 11, 11, 11);

    auto *names = new QHBoxLayout;
    names->setObjectName(QStringLiteral("HLayout"));
    names->setSpacing(6);
    auto *labName = new QLabel(QStringLiteral("模板英文名:"), this);
    labName->setObjectName(QStringLiteral("LabName"));
    m_pLineName = new QLineEdit(this);
    m_pLineName->setObjectName(QStringLiteral("LineName"));
    auto *labDescript = new QLabel(QStringLiteral("模板中文名:"), this);
    labDescript->setObjectName(QStringLiteral("LabDescript"));
    m_pLineDescript = new QLineEdit(this);
    m_pLineDescript->setObjectName(QStringLiteral("LineDescript"));
    names->addWidget(labName, 0);
    names->addWidget(m_pLineName, 1);
    names->addWidget(labDescript, 0, Qt::AlignLeft | Qt::AlignVCenter);
    names->addWidget(m_pLineDescript, 1, Qt::AlignLeft | Qt::AlignVCenter);
    vertical->addLayout(names);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *rowsWidget = new QWidget;
    rowsWidget->setObjectName(QStringLiteral("scrollAreaWidgets"));
    auto *rowsLayout = new QVBoxLayout(rowsWidget);
    rowsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    rowsLayout->setSpacing(0);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    auto *addLine = new QHBoxLayout;
    addLine->setObjectName(QStringLiteral("HLayout3"));
    addLine->setSpacing(6);
    addLine->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnAdd = new QPushButton(QStringLiteral("+"), rowsWidget);
    m_pBtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    m_pBtnAdd->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnAdd->setFixedSize(20, 20);
    addLine->addWidget(m_pBtnAdd);
    rowsLayout->addLayout(addLine);
    m_pGLayout = new QGridLayout;
    m_pGLayout->setObjectName(QStringLiteral("GLayout"));
    m_pGLayout->setSpacing(6);
    m_pGLayout->setVerticalSpacing(0);
    rowsLayout->addLayout(m_pGLayout);
    // Takes up the spare height below the grid, so a few rows stay at the top of the scroll area.
    rowsLayout->addItem(new QSpacerItem(20, 394, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(rowsWidget);
    vertical->addWidget(scroll);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("HLayout2"));
    buttons->setSpacing(6);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnOk = new QPushButton(QStringLiteral("确定"), this);
    m_pBtnOk->setObjectName(QStringLiteral("BtnOk"));
    m_pBtnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_pBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(m_pBtnOk);
    buttons->addWidget(m_pBtnCancel);
    vertical->addLayout(buttons);
}

// Creates the groups that turn a click on a row's button into that button's ID, and connects them.
// To be called once, since a second call would connect OK and Cancel twice. False as soon as one
// connection fails.
bool TemplateConstruct::Init()
{
    m_pGroupUp = new QButtonGroup(this);
    m_pGroupSub = new QButtonGroup(this);
    m_pGroupDown = new QButtonGroup(this);
    m_pGroupAdd = new QButtonGroup(this);
    const auto clicked = &QButtonGroup::idClicked;
    if (!connect(m_pBtnOk, &QPushButton::clicked, this, &TemplateConstruct::On_BtnOkClicked)
        || !connect(m_pBtnCancel, &QPushButton::clicked, this, &TemplateConstruct::On_BtnCancelClicked)
        || !connect(m_pGroupUp, clicked, this, &TemplateConstruct::On_BtnGroupUpClicked)
        || !connect(m_pGroupSub, clicked, this, &TemplateConstruct::On_BtnGroupSubClicked)
        || !connect(m_pGroupDown, clicked, this, &TemplateConstruct::On_BtnGroupDownClicked)
        || !connect(m_pGroupAdd, clicked, this, &TemplateConstruct::On_BtnGroupAddClicked))
        return false;
    // ID 0 inserts before the first row, so this button also works when the list is empty.
    m_pGroupAdd->addButton(m_pBtnAdd, 0);
    return true;
}

void TemplateConstruct::On_LstShapeText(QStringList &lstShapeText)
{
    m_lstShapeText = lstShapeText;
}

QPushButton *TemplateConstruct::ShowRowButton(QButtonGroup *group, int id, const QString &text, int gridRow,
                                              int column)
{
    QAbstractButton *button = group->button(id);
    if (!button) {
        auto *made = new QPushButton(text, this);
        made->setFixedSize(20, 20);
        group->addButton(made, id);
        m_pGLayout->addWidget(made, gridRow, column);
        button = made;
    }
    button->show();
    return static_cast<QPushButton *>(button);
}

void TemplateConstruct::HideRowButton(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id))
        button->hide();
}

QComboBox *TemplateConstruct::ShowRowBox(QList<QComboBox *> &boxes, int row, const QStringList &items, int column)
{
    // A new box is appended, so its place in the list becomes its row. Rows must therefore be made
    // in order, without gaps. The items are filled in only when the box is made.
    if (row < boxes.size()) {
        boxes[row]->show();
        return boxes[row];
    }
    auto *box = new QComboBox(this);
    box->addItems(items);
    box->setFixedHeight(20);
    m_pGLayout->addWidget(box, 2 * row, column);
    boxes << box;
    return box;
}

void TemplateConstruct::HideRowBox(QList<QComboBox *> &boxes, int row)
{
    if (row >= 0 && row < boxes.size())
        boxes[row]->hide();
}

// Fills the rows from a template. The checks come before the first change, so a refused call
// leaves the present rows as they were. lstTargetID should hold one ID per shape in the same
// order, because the row handlers use the row number as its index.
bool TemplateConstruct::SetTemplateInfo(const ShapeTemplate &shapeTemplate, QList<int> &lstTargetID)
{
    if (m_lstShapeText.isEmpty()) {
        NonModalMessageBox::ShowMessage(QStringLiteral("图形类型为空，模板未创建！"));
        return false;
    }
    const QStringList pages = TargetPropertyPageDlg::GetPropertyPageNames();
    if (pages.isEmpty()) {
        NonModalMessageBox::ShowMessage(QStringLiteral("属性页面为空，模板未创建！"));
        return false;
    }
    if (!m_pGroupUp)
        return false;
    m_mapRowVertex.clear();
    const int n = shapeTemplate.Shapes.size();
    // Runs over the rows ever made as well, to hide leftovers: with 2 shapes and 4 rows made
    // before, rows 0 and 1 are filled and rows 2 and 3 hidden.
    const int m = std::max(n, m_nRowsMade);
    const QList<TemplateShape> shapes = shapeTemplate.Shapes.values();
    for (int r = 0; r < m; ++r) {
        // The up button of row r has ID r - 1, the upper row of the pair it swaps; the first row
        // has none.
        if (r >= 1 && r < n)
            ShowRowButton(m_pGroupUp, r - 1, QStringLiteral("↑"), 2 * r, 0);
        else if (r >= n && r >= 1)
            HideRowButton(m_pGroupUp, r - 1);
        if (r < n) {
            const TemplateShape &shape = shapes[r];
            ShowRowButton(m_pGroupSub, r, QStringLiteral("-"), 2 * r, 1);
            QComboBox *typeBox = ShowRowBox(m_lstTypeBoxes, r, m_lstShapeText, 2);
            const int p = typeBox->findText(TemplateHelper::GetShapeTypeName(shape.ShapeType), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (p >= 0) {
                typeBox->setCurrentIndex(p);
                // The vertices are filed under the index of the type they belong to. If the user
                // picks another type, OK finds none for it; picking the first type again brings
                // them back.
                m_mapRowVertex[r] = {{p, shape.ShapeVertex}};
            }
            QComboBox *pageBox = ShowRowBox(m_lstPageBoxes, r, pages, 3);
            const int page = pageBox->findText(shape.PropertyPageName, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (page >= 0)
                pageBox->setCurrentIndex(page);
            ShowRowButton(m_pGroupAdd, r + 1, QStringLiteral("+"), 2 * r + 1, 5);
        } else {
            HideRowButton(m_pGroupSub, r);
            HideRowBox(m_lstTypeBoxes, r);
            HideRowBox(m_lstPageBoxes, r);
            HideRowButton(m_pGroupAdd, r + 1);
        }
        // The last visible row gets no down button. With 2 shapes and 4 rows made, button 0 is
        // shown and buttons 1 and 2 are hidden.
        if (r < n - 1)
            ShowRowButton(m_pGroupDown, r, QStringLiteral("↓"), 2 * r, 4);
        else if (r < m - 1)
            HideRowButton(m_pGroupDown, r);
    }
    // Counts the rows whose widgets exist, hidden ones included, and never falls; m_nRowCount
    // counts the rows in use.
    m_nRowsMade = m;
    m_nRowCount = n;
    m_lstTargetID = lstTargetID;
    return true;
}

void TemplateConstruct::MakeLastRow(int n)
{
    const int r = n - 1;
    if (n > 1) {
        ShowRowButton(m_pGroupUp, n - 2, QStringLiteral("↑"), 2 * r, 0);
        ShowRowButton(m_pGroupDown, n - 2, QStringLiteral("↓"), 2 * (n - 2), 4);
    }
    ShowRowButton(m_pGroupSub, n - 1, QStringLiteral("-"), 2 * r, 1);
    ShowRowBox(m_lstTypeBoxes, r, m_lstShapeText, 2);
    ShowRowBox(m_lstPageBoxes, r, TargetPropertyPageDlg::GetPropertyPageNames(), 3);
    ShowRowButton(m_pGroupAdd, n, QStringLiteral("+"), 2 * r + 1, 5);
}

// Overwrites the values of one row with those of another. Both rows must already have their boxes.
// Target IDs are not touched; the callers move those themselves.
void TemplateConstruct::CopyRow(int to, int from)
{
    m_lstTypeBoxes[to]->setCurrentText(m_lstTypeBoxes[from]->currentText());
    m_lstPageBoxes[to]->setCurrentText(m_lstPageBoxes[from]->currentText());
    m_mapRowVertex[to] = m_mapRowVertex.value(from);
}

void TemplateConstruct::On_BtnGroupAddClicked(int nIndex)
{
    // An index equal to the size is allowed and appends a row.
    if (nIndex < 0 || nIndex > m_lstTargetID.size())
        return;
    // -1 stands for a row with no target of its own yet.
    m_lstTargetID.insert(nIndex, -1);
    const int n = ++m_nRowCount;
    // The last row must exist before the shift, which writes into it first.
    MakeLastRow(n);
    // Goes from the bottom up so that each row is read before it is overwritten: inserting at 1
    // among 3 rows copies 2 to 3, then 1 to 2, and row 1 is reset.
    for (int c = n - 1; c > nIndex; --c)
        CopyRow(c, c - 1);
    m_lstTypeBoxes[nIndex]->setCurrentIndex(0);
    m_lstPageBoxes[nIndex]->setCurrentIndex(0);
    // The missing entry is how OK recognises a new row.
    m_mapRowVertex.remove(nIndex);
    m_nRowsMade = std::max(m_nRowsMade, n);
}

void TemplateConstruct::On_BtnGroupSubClicked(int nIndex)
{
    if (nIndex < 0 || m_nRowCount == 0 || nIndex >= m_lstTargetID.size())
        return;
    m_lstTargetID.removeAt(nIndex);
    const int n = --m_nRowCount;
    // Goes from the top down, the reverse of inserting: deleting row 1 of 4 copies 2 to 1, then 3
    // to 2, and row 3 is hidden.
    for (int c = nIndex; c < n; ++c)
        CopyRow(c, c + 1);
    m_mapRowVertex.remove(n);
    if (n > 0) {
        // Both buttons have ID n - 1 but lie on different rows: the up button on the row that goes
        // away, the down button on the row that is now last.
        HideRowButton(m_pGroupUp, n - 1);
        HideRowButton(m_pGroupDown, n - 1);
    }
    HideRowButton(m_pGroupSub, n);
    HideRowBox(m_lstTypeBoxes, n);
    HideRowBox(m_lstPageBoxes, n);
    HideRowButton(m_pGroupAdd, n + 1);
}

// Swaps rows k and k + 1. The IDs of the up and down buttons both name the upper row, so the two
// click handlers can share this.
void TemplateConstruct::ExchangeRows(int k)
{
    if (k < 0 || k + 1 >= m_lstTargetID.size() || k + 1 >= m_lstTypeBoxes.size() || k + 1 >= m_lstPageBoxes.size()
        || k + 1 >= m_mapRowVertex.size())
        return;
    m_lstTargetID.swapItemsAt(k, k + 1);
    // Row k's values are kept aside, because CopyRow overwrites them before they reach row k + 1.
    const QString type = m_lstTypeBoxes[k]->currentText();
    const QString page = m_lstPageBoxes[k]->currentText();
    const QMap<int, QList<TemplatePoint>> vertices = m_mapRowVertex.value(k);
    CopyRow(k, k + 1);
    m_lstTypeBoxes[k + 1]->setCurrentText(type);
    m_lstPageBoxes[k + 1]->setCurrentText(page);
    m_mapRowVertex[k + 1] = vertices;
}

void TemplateConstruct::On_BtnGroupUpClicked(int nIndex)
{
    ExchangeRows(nIndex);
}

void TemplateConstruct::On_BtnGroupDownClicked(int nIndex)
{
    ExchangeRows(nIndex);
}

void TemplateConstruct::On_BtnCancelClicked()
{
    m_pLineDescript->clear();
    m_pLineName->clear();
    close();
}

void TemplateConstruct::On_BtnOkClicked()
{
    if (m_lstTypeBoxes.size() != m_lstPageBoxes.size())
        return;
    TemplateManager *store = TemplateManager::GetInstance();
    const QString name = m_pLineName->text();
    const QString descript = m_pLineDescript->text();
    QString refusal;
    // The first check that fails picks the message, and the dialog stays open for the user to
    // correct the name.
    if (name.isEmpty())
        refusal = QStringLiteral("模板英文名不能为空！");
    else if (store->IsTemplateNameExist(name))
        refusal = QStringLiteral("模板英文名不能与已有模板重名！");
    else if (descript.isEmpty())
        refusal = QStringLiteral("模板中文名不能为空！");
    else if (store->IsTemplateDescriptExist(descript))
        refusal = QStringLiteral("模板中文名不能与已有模板重名！");
    if (!refusal.isEmpty()) {
        NonModalMessageBox::ShowMessage(refusal);
        return;
    }

    ShapeTemplate shapeTemplate;
    shapeTemplate.TemplateName = name;
    shapeTemplate.TemplateDescript = descript;
    bool marked = false;
    for (int c = 0; c < m_lstTypeBoxes.size(); ++c) {
        // Deleted rows keep their boxes, so being hidden is what marks them as gone. They lie
        // behind the visible ones, which leaves the keys running from 0 without gaps.
        if (m_lstTypeBoxes[c]->isHidden())
            continue;
        TemplateShape shape;
        shape.ShapeType = TemplateHelper::GetShapeTypeByName(m_lstTypeBoxes[c]->currentText());
        shape.PropertyPageName = m_lstPageBoxes[c]->currentText();
        const auto entry = m_mapRowVertex.constFind(c);
        if (entry == m_mapRowVertex.constEnd())
            marked = true;
        else
            shape.ShapeVertex = entry->value(m_lstTypeBoxes[c]->currentIndex());
        shapeTemplate.Shapes.insert(c, shape);
    }
    // One row without loaded vertices makes the whole template count as unplaced: the vertices of
    // all shapes and the target IDs are dropped, so that no mixture is stored.
    if (marked) {
        for (TemplateShape &shape : shapeTemplate.Shapes)
            shape.ShapeVertex.clear();
        m_lstTargetID.clear();
    }
    if (shapeTemplate.Shapes.isEmpty()) {
        NonModalMessageBox::ShowMessage(QStringLiteral("未包含任何图形，模板未创建！"));
        return;
    }
    if (!store->AddTemplate(shapeTemplate)) {
        NonModalMessageBox::ShowMessage(QStringLiteral("添加至管理器失败，模板未创建！"));
        return;
    }
    // Sent only once the store has accepted the template. The list is empty when a row without
    // loaded vertices was found.
    emit Sig_NewTemplateConstruct(m_lstTargetID);
    close();
}
