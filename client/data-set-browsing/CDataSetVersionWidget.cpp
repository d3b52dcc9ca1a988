/*
 * Builds a panel that shows fixed sample data for the versions of a data set. The constructor
 * registers the resources, lays out a left and a right column, then styles the buttons and fills
 * in the sample values. The column builders store the widgets needed later in members, and initUi
 * and initFilters use these without null checks, so the layout has to come first. Labels made
 * through the helpers are not kept, so their texts stay as built.
 */
#include "CDataSetVersionWidget.h"

#include "data-set-creation/CreationResources.h"

#include "DataSetInheritWidget.h"
#include "InheritDateSetVer.h"

#include "CIconTextPushButton.h"
#include "CLabel.h"
#include "CScrollArea.h"
#include "CSearchComboBox.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Style sheet fragments without a selector, handed to makeLabel as a label's whole style sheet.
const char *const kTagColour = "color: rgba(41,47,66,0.60);";
const char *const kValueColour = "color: rgba(40,46,66,0.80);";
const QString kIcon = QStringLiteral(":/picture/Resources/picture/ico_auto_mark.svg");

// The text is decoded as UTF-8 because the captions are Chinese literals. The size is only a
// minimum, so a longer text can widen the label; callers that need an exact size fix it
// afterwards.
Lumafold::CLabel *makeLabel(QWidget *parent, const char *text, const char *colour, QSize minimum,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new Lumafold::CLabel(parent);
    label->setText(QString::fromUtf8(text));
    label->setStyleSheet(QString::fromLatin1(colour));
    label->setMinimumSize(minimum);
    label->setAlignment(alignment);
    return label;
}

// One row of two "tag value" pairs with a stretching gap between them.
QHBoxLayout *makePairRow(QWidget *parent, const char *leftTag, const char *rightTag, int rightMargin,
                         QWidget *rightValue = nullptr)
{
    // Made without a parent: the layout belongs to nobody until the caller adds it to a column.
    // The labels are children of the given parent from the start.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, rightMargin, 0);
    auto *left = new QHBoxLayout;
    left->setSpacing(12);
    left->addWidget(makeLabel(parent, leftTag, kTagColour, QSize(80, 20)));
    left->addWidget(makeLabel(parent, "", kValueColour, QSize(162, 20)), 1);
    auto *right = new QHBoxLayout;
    right->setSpacing(12);
    right->addWidget(makeLabel(parent, rightTag, kTagColour, QSize(80, 20), Qt::AlignCenter));
    // A given rightValue takes the place of the blank label, which lets a composite widget stand
    // in the value column.
    right->addWidget(rightValue ? rightValue : makeLabel(parent, "", kValueColour, QSize(162, 20)), 1);
    row->addLayout(left);
    row->addStretch(1);
    row->addLayout(right);
    return row;
}

}  // namespace

CDataSetVersionWidget::CDataSetVersionWidget(QWidget *parent)
    : QWidget(parent)
{
    // Comes before initUi, which creates icons from a resource path.
    initCreationResources();
    // Creates every widget the two calls below dereference.
    setupForm();
    initUi();
    initFilters();
}

void CDataSetVersionWidget::setupForm()
{
    resize(828, 522);
    setWindowTitle(QStringLiteral("CDataSetVersionWidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_17"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(buildLeftColumn());
    // Only the right column has a stretch factor, so it takes the extra width when the panel
    // grows.
    outer->addWidget(buildRightColumn(), 1);
}

// Stacks the create button, the algorithm filter and the scrolling card list, with a 1 px dividing
// line at the right. The cards themselves are added later by initFilters through m_cardColumn.
QWidget *CDataSetVersionWidget::buildLeftColumn()
{
    auto *left = new QWidget(this);
    auto *row = new QHBoxLayout(left);
    row->setSpacing(12);
    row->setContentsMargins(0, 0, 24, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 0, 0);
    auto *create = new Lumafold::CIconTextPushButton(left);
    create->setObjectName(QStringLiteral("creatVersionBtn"));
    create->setText(QString::fromUtf8("创建新版本"));
    create->setMinimumSize(124, 32);
    // Kept as a plain QWidget pointer; initUi casts it back, so only a CIconTextPushButton may be
    // stored here.
    m_createButton = create;
    top->addWidget(create);
    top->addStretch();
    column->addLayout(top);
    m_dataSetBox = new Lumafold::CSearchComboBox(left);
    m_dataSetBox->setObjectName(QStringLiteral("DataSetBox"));
    m_dataSetBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_dataSetBox->setFixedSize(211, 32);
    column->addWidget(m_dataSetBox);
    auto *scrollArea = new Lumafold::CScrollArea(left);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Lets the contents follow the width of the viewport instead of keeping their own size.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    // With no selector, the rule also reaches child widgets, including the cards added later.
    contents->setStyleSheet(QStringLiteral("background-color: transparent;"));
    contents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *contentsColumn = new QVBoxLayout(contents);
    contentsColumn->setSpacing(0);
    contentsColumn->setContentsMargins(0, 0, 0, 0);
    // A separate layout inside contentsColumn, so cards can be appended to it and still stay above
    // the stretch that follows and pushes them to the top.
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setObjectName(QStringLiteral("vboxlayout"));
    m_cardColumn->setSpacing(16);
    contentsColumn->addLayout(m_cardColumn);
    contentsColumn->addStretch();
    scrollArea->setWidget(contents);
    // The same 211 px as the filter box, so the list is never narrower than the box above it.
    scrollArea->setMinimumWidth(211);
    column->addWidget(scrollArea, 1);
    row->addLayout(column);
    auto *cutLine = new QWidget(left);
    cutLine->setObjectName(QStringLiteral("cutLine"));
    cutLine->setFixedWidth(1);
    cutLine->setAttribute(Qt::WA_StyledBackground);
    cutLine->setStyleSheet(QStringLiteral("background-color: rgb(216, 219, 230);"));
    row->addWidget(cutLine);
    return left;
}

// Builds the details from top to bottom: title row, three rows of pairs, progress, actions and
// inheritance path. Only the delete button, the progress bar, the action buttons and the
// inheritance widget are kept in members.
QWidget *CDataSetVersionWidget::buildRightColumn()
{
    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setSpacing(16);
    column->setContentsMargins(0, 10, 0, 24);

    auto *row1 = new QHBoxLayout;
    row1->setSpacing(12);
    row1->setContentsMargins(0, 0, 0, 2);
    row1->addWidget(makeLabel(right, "版本", kTagColour, QSize(80, 26), Qt::AlignCenter));
    row1->addWidget(makeLabel(right, "已发布", kTagColour, QSize(45, 24), Qt::AlignCenter));
    auto *remove = new Lumafold::CIconTextPushButton(right);
    remove->setObjectName(QStringLiteral("deleteBtn"));
    remove->setText(QString::fromUtf8("删除"));
    remove->setMinimumSize(64, 24);
    m_deleteButton = remove;
    row1->addWidget(remove);
    row1->addStretch();
    column->addLayout(row1);
    column->addLayout(makePairRow(right, "算法类型", "创建时间", 60));
    column->addLayout(makePairRow(right, "标注方式", "继承版本", 60));
    // makePairRow takes a widget as its right value, so the coloured square and its text are
    // wrapped in one.
    auto *state = new QWidget(right);
    auto *stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    stateRow->setSpacing(0);
    auto *stateIcon = makeLabel(state, "", kValueColour, QSize(20, 20), Qt::AlignCenter);
    // Replaces the colour rule makeLabel has set, as setStyleSheet does not add to the old sheet.
    stateIcon->setStyleSheet(QStringLiteral("background-color: rgb(0, 170, 255);"));
    stateRow->addWidget(stateIcon);
    stateRow->addWidget(makeLabel(state, "", kValueColour, QSize(162, 20)));
    // The margin is 40 rather than 60 because this value is 20 px wider: 20 + 162 = 182 against
    // 162. At minimum widths both kinds of row need the same space, 182 + 40 = 162 + 60 = 222, so
    // the right tags line up.
    column->addLayout(makePairRow(right, "版本标注", "数据状态", 40, state));
    auto *row5 = new QHBoxLayout;
    row5->setSpacing(0);
    row5->addWidget(makeLabel(right, "有目标标注图片数/总图片数", kTagColour, QSize(200, 20)));
    row5->addStretch(1);
    column->addLayout(row5);
    auto *row6 = new QHBoxLayout;
    row6->setSpacing(12);
    row6->setContentsMargins(0, 2, 0, 0);
    m_progressBar = new QProgressBar(right);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedSize(174, 4);
    // A starting value only; initFilters sets the range and the sample value.
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setStyleSheet(QStringLiteral("QProgressBar{border: none;text-align: center;background: #EEF2F6;"
                                                "border-radius:5px;}QProgressBar::chunk{background:#3569F4;"
                                                "border-radius:5px;}"));
    row6->addWidget(m_progressBar, 0, Qt::AlignVCenter);
    // Plain text, not computed from the bar. This and the count below have to be changed together
    // with the values in initFilters.
    auto *percent = makeLabel(right, "60%", kValueColour, QSize(36, 20), Qt::AlignCenter);
    percent->setFixedSize(36, 20);
    row6->addWidget(percent);
    row6->addWidget(makeLabel(right, "（12/20）", kTagColour, QSize(100, 20)), 1);
    row6->addStretch(1);
    column->addLayout(row6);
    auto *row7 = new QHBoxLayout;
    row7->setSpacing(16);
    row7->setContentsMargins(0, 0, 0, 20);
    // Each entry is an object name followed by its caption. The name is ASCII and the caption
    // UTF-8, hence the two different conversions below.
    const char *const kActions[][2] = {
        {"catDetailBtn", "查看详情"}, {"issueBtn", "发布版本"}, {"inputBtn", "数据导入"}, {"markBtn", "标注图片"}};
    for (const auto &action : kActions) {
        auto *button = new Lumafold::CIconTextPushButton(right);
        button->setObjectName(QLatin1String(action[0]));
        button->setText(QString::fromUtf8(action[1]));
        button->setMinimumSize(112, 36);
        row7->addWidget(button);
        // Collected so that initUi can style all the action buttons in one loop; as above, each
        // must be a CIconTextPushButton.
        m_actionButtons << button;
    }
    row7->addStretch(1);
    column->addLayout(row7);
    auto *row8 = new QVBoxLayout;
    row8->setSpacing(12);
    auto *pathTitle = new QHBoxLayout;
    pathTitle->setSpacing(12);
    auto *inheritTag = makeLabel(right, "继承路径", kTagColour, QSize(76, 20), Qt::AlignCenter);
    inheritTag->setMaximumHeight(20);
    pathTitle->addWidget(inheritTag);
    auto *iconLabel = makeLabel(right, "", kTagColour, QSize(24, 24), Qt::AlignCenter);
    iconLabel->setFixedSize(24, 24);
    pathTitle->addWidget(iconLabel);
    pathTitle->addStretch();
    row8->addLayout(pathTitle);
    m_inherit = new DataSetInheritWidget(right);
    m_inherit->setObjectName(QStringLiteral("setInheritWidget"));
    row8->addWidget(m_inherit, 1);
    // The only row with a stretch factor, so the inheritance view takes the spare height.
    column->addLayout(row8, 1);
    return right;
}

void CDataSetVersionWidget::initUi()
{
    m_createButton->setStyleSheet(QStringLiteral("font-size: 16px;color: #3569F4;"));
    // The static_cast is unchecked and relies on what the column builders stored. It is needed
    // because QWidget has no setIcon.
    static_cast<Lumafold::CIconTextPushButton *>(m_createButton)->setIcon(QIcon(kIcon));
    for (QWidget *button : m_actionButtons) {
        button->setStyleSheet(QStringLiteral("color:#425585;border: 1px solid #D8DBE6;border-radius:4px;"));
        static_cast<Lumafold::CIconTextPushButton *>(button)->setIcon(QIcon(kIcon));
    }
    static_cast<Lumafold::CIconTextPushButton *>(m_deleteButton)->setIcon(QIcon(kIcon));
}

void CDataSetVersionWidget::initFilters()
{
    // 12 of 20 is 60 %, matching the texts written in buildRightColumn.
    m_progressBar->setRange(0, 20);
    m_progressBar->setValue(12);
    const std::string date = "2021/04/12";
    // The versions on the path carry true and the children false; all share one date.
    std::vector<InheritVerInfo> path{{"V1", true, date}, {"V2", true, date}};
    std::vector<InheritVerInfo> children{{"V3", false, date}, {"V4", false, date}, {"V5", false, date},
                                         {"V6", false, date}};
    m_inherit->setInheritPath(path, children);
    const char *const kKinds[] = {"全部算法类型", "图像分类", "多标签分类", "物体检测", "混合",
                                  "图像文字识别", "图像比对", "视频分类", "视频行为分析"};
    for (const char *kind : kKinds)
        m_dataSetBox->addItem(QString::fromUtf8(kind), QVariant());
    // Selects the first entry, the one that stands for all algorithm types.
    m_dataSetBox->setCurrentIndex(0);
    // Adding a card to the layout moves it from this panel to the scroll contents, which then own
    // it.
    for (int i = 0; i < 5; ++i)
        m_cardColumn->addWidget(new InheritDateSetVer(this), 0);
}
