/*
 * Builds a foldable card with a title bar, a version table and a "no versions" label, and fills it
 * with sample data. The constructor creates the widgets, then styles them, then connects the
 * buttons, and each step relies on the one before. initData() leads to showEmpty() or showRows(),
 * which resets the model and lets fillRow() add a model row plus the widgets laid over its cells.
 * Folding and unfolding set fixed heights derived from the height that showEvent() measures at the
 * first show.
 */
#include "q_tabtest_widget.h"

#include "data-set-creation/CreationResources.h"

#include "CMoreDialog.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"

#include "CIconPushButton.h"
#include "CItemDataRole.h"
#include "CTableView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// %1 takes the CSS colour and %2 the text.
const char *const kSpan = "<span style=\"font-family: Microsoft YaHei UI;font-size:14px;color: %1;\">%2</span>";

QString span(const char *colour, const QString &text)
{
    // Both values go in with one arg() call, which replaces the two markers in a single pass. With
    // two chained calls, a "%2" inside the first value would be taken for a marker.
    return QString::fromLatin1(kSpan).arg(QLatin1String(colour), text);
}

// Builds rich text so that one label can show two colours. "V3" with published 1 gives "V3（已发布）",
// where only the word between the brackets is green; with published 0 the whole text is in the
// plain colour. Any other value gives an empty string, so the cell stays blank.
QString versionText(const VersionRowInfo &row)
{
    const char *plain = "rgba(40, 46, 66, 0.80)";
    QString body;
    if (row.published == 0)
        body = span(plain, row.version) + span(plain, QString::fromUtf8("（未发布）"));
    else if (row.published == 1)
        body = span(plain, row.version) + span(plain, QString::fromUtf8("（")) +
               span("#5BD162", QString::fromUtf8("已发布")) + span(plain, QString::fromUtf8("）"));
    else
        return QString();
    return QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(body);
}

}  // namespace

// buildForm() has to run before the rest, because the later steps use the widget pointers it fills
// in. initUi() also creates the model, through initHeader().
q_tabtest_widget::q_tabtest_widget(QWidget *parent)
    : QWidget(parent)
{
    initCreationResources();
    buildForm();
    // The selector names the outer frame. A bare QFrame rule would also put the border on the
    // title frame and the labels, since QLabel derives from QFrame.
    m_detailFrame->setStyleSheet(QStringLiteral("QFrame#DatasetDetailFrame{border:1px solid #D8DBE6;border-radius:8px}"));
    initUi();
    initConnect();
}

// Creates the widgets and layouts without their look. The object names matter: the style sheets
// for the frame, the fold button and the table select by them, so renaming a widget here silently
// drops its style.
void q_tabtest_widget::buildForm()
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    resize(800, 225);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_detailFrame = new QFrame(this);
    m_detailFrame->setObjectName(QStringLiteral("DatasetDetailFrame"));
    m_detailFrame->setFrameShape(QFrame::StyledPanel);
    m_detailFrame->setFrameShadow(QFrame::Raised);
    m_detailFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(m_detailFrame, 0, 0);
    auto *column = new QVBoxLayout(m_detailFrame);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_titleFrame = new QFrame(m_detailFrame);
    m_titleFrame->setObjectName(QStringLiteral("DetailTitleFrame"));
    // This is also the height of the folded card, which SlotExpandView() reads back from the title
    // frame.
    m_titleFrame->setFixedHeight(62);
    auto *title = new QGridLayout(m_titleFrame);
    title->setSpacing(0);
    title->setContentsMargins(11, 0, 24, 0);
    m_foldBtn = new QPushButton(m_titleFrame);
    m_foldBtn->setObjectName(QStringLiteral("FoldBtn"));
    m_foldBtn->setFixedSize(24, 24);
    m_iconLabel = new QLabel(m_titleFrame);
    m_iconLabel->setObjectName(QStringLiteral("IconLabel"));
    m_iconLabel->setFixedSize(24, 24);
    m_nameLabel = new QLabel(QString::fromUtf8("猫识别数据集"), m_titleFrame);
    m_nameLabel->setObjectName(QStringLiteral("DatasetNameLabel"));
    m_nameLabel->setMinimumSize(100, 20);
    m_createVersionBtn = new Lumafold::CIconPushButton(m_titleFrame);
    m_createVersionBtn->setObjectName(QStringLiteral("CreateVersionBtn"));
    m_createVersionBtn->setFixedSize(94, 24);
    m_allVersionBtn = new Lumafold::CIconPushButton(m_titleFrame);
    m_allVersionBtn->setObjectName(QStringLiteral("AllVersionBtn"));
    m_allVersionBtn->setFixedSize(94, 24);
    m_moreBtn = new Lumafold::CIconPushButton(m_titleFrame);
    m_moreBtn->setObjectName(QStringLiteral("MoreBtn"));
    m_moreBtn->setFixedSize(58, 24);
    title->addWidget(m_foldBtn, 0, 0);
    title->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    title->addWidget(m_iconLabel, 0, 2);
    title->addItem(new QSpacerItem(13, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    title->addWidget(m_nameLabel, 0, 4);
    // The one expanding spacer takes the spare width, which keeps the name at the left and the
    // three buttons at the right when the card is resized.
    title->addItem(new QSpacerItem(291, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);
    title->addWidget(m_createVersionBtn, 0, 6);
    title->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 7);
    title->addWidget(m_allVersionBtn, 0, 8);
    title->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 9);
    title->addWidget(m_moreBtn, 0, 10);
    column->addWidget(m_titleFrame);

    m_table = new Lumafold::CTableView(m_detailFrame);
    m_table->setObjectName(QStringLiteral("DatasetDetailView"));
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setMinimumHeight(147);
    column->addWidget(m_table);
    m_defaultTipLabel = new QLabel(QString::fromUtf8("暂无版本信息"), m_detailFrame);
    m_defaultTipLabel->setObjectName(QStringLiteral("DefaultTipLabel"));
    // The fixed height makes the label's height() a dependable 36 in the height sums of
    // showEmpty(), showEvent() and SlotExpandView().
    m_defaultTipLabel->setFixedHeight(36);
    column->addWidget(m_defaultTipLabel);
}

// Qt does not evaluate property selectors again when a dynamic property changes. Removing and
// reapplying the style makes it read "state" anew, so this has to follow each setProperty(), or
// the old arrow stays.
void q_tabtest_widget::restyleFoldButton()
{
    m_foldBtn->style()->unpolish(m_foldBtn);
    m_foldBtn->style()->polish(m_foldBtn);
    m_foldBtn->update();
}

void q_tabtest_widget::initUi()
{
    // The "state" property picks the arrow picture. Its values are compared as written, so
    // "unFold" and "Fold" must stay the same here and in SlotExpandView().
    m_foldBtn->setStyleSheet(QStringLiteral(
        "QPushButton#FoldBtn[state=\"unFold\"]{background: transparent;border:none;border-image:url(:/picture/"
        "Resources/picture/common_angle_down_black.svg)}      QPushButton#FoldBtn[state=\"Fold\"]{background: "
        "transparent;border:none;border-image:url(:/picture/Resources/picture/common_angle_right_sm.svg)}  "));
    m_foldBtn->setProperty("state", QStringLiteral("unFold"));
    restyleFoldButton();
    m_nameLabel->setStyleSheet(
        QStringLiteral("font-family:Microsoft YaHei UI;font-size:14px;font-weight:bold;color:#2C3142;"));
    const QString buttonStyle = QStringLiteral("background:transparent;border:none;font-family:Microsoft YaHei UI;"
                                               "font-size:14px;color:rgba(40, 46, 66, 0.80);");
    // Paired by position with the button list of the loop below: index 0 goes to the create
    // button, 1 to all versions, 2 to more. A button added to the loop needs a text at the same
    // place here, or the index runs past the array.
    const char *const kTexts[] = {"创建版本", "全部版本", "更多"};
    int i = 0;
    for (Lumafold::CIconPushButton *button : {m_createVersionBtn, m_allVersionBtn, m_moreBtn}) {
        button->setStyleSheet(buttonStyle);
        button->setIconSize(QSize(24, 24));
        button->showHoverCursor(true);
        button->setText(QString::fromUtf8(kTexts[i++]));
    }
    m_moreBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/moreIcon.svg"));
    m_iconLabel->setStyleSheet(QStringLiteral("border-image:url(:/picture/Resources/picture/DatasetIcon.svg);"));
    initHeader();
    m_defaultTipLabel->setStyleSheet(QStringLiteral("font-family:Microsoft YaHei UI;font-size:14px;"
                                                    "color:rgba(41, 47, 66, 0.60);background:#F3F5FC;"));
    m_defaultTipLabel->setAlignment(Qt::AlignCenter);
    // The menu is made once and kept hidden; SlotShowMore() shows this same object at each click.
    if (!m_moreDialog) {
        m_moreDialog = new CMoreDialog(m_moreBtn);
        m_moreDialog->setFixedSize(166, 74);
        m_moreDialog->hide();
        // The menu's entries have no action yet.
        connect(m_moreDialog, &CMoreDialog::SigEditDatasetName, this, []() {});
        connect(m_moreDialog, &CMoreDialog::SigDeleteDataset, this, []() {});
    }
}

// Meant to run once. A second call would connect each button again, and one click on the fold
// button would then fold the card and unfold it at once.
void q_tabtest_widget::initConnect()
{
    connect(m_foldBtn, &QPushButton::clicked, this, &q_tabtest_widget::SlotExpandView);
    connect(m_createVersionBtn, &QPushButton::clicked, this, &q_tabtest_widget::SlotCreateVersion);
    connect(m_allVersionBtn, &QPushButton::clicked, this, &q_tabtest_widget::SlotShowAllVersion);
    connect(m_moreBtn, &QPushButton::clicked, this, &q_tabtest_widget::SlotShowMore);
}

// Brings the table back to a bare header, both at construction and before each fill. The model
// object is reused, so pointers handed out by model() stay valid while its rows change.
void q_tabtest_widget::initHeader()
{
    // clear() removes the columns and their labels along with the rows, which is why the labels,
    // widths and resize modes below are set again every time.
    if (m_model)
        m_model->clear();
    else
        m_model = new QStandardItemModel(this);
    m_table->header()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{height:36px;background:#E4E7F3;font-family:Microsoft YaHei UI;font-size:14px;"
        "color:#2C3142;}"));
    m_table->setStyleSheet(QStringLiteral("Lumafold--CTableView#DatasetDetailView{background:#F3F5FC;"
                                          "color:rgba(40, 46, 66, 0.80);border-bottom-left-radius:8px;"
                                          "border-bottom-right-radius:8px;}"));
    m_table->setModel(m_model);
    // The labels give the model its five columns. The widths and resize modes below address header
    // sections by index, so they can only be set once these exist.
    m_model->setHorizontalHeaderLabels({tr("算法类型"), tr("最新版本"), tr("数据状态"), tr("已标注图片数/总图片数"), tr("操作")});
    const int widths[] = {224, 178, 190, 196};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, widths[c]);
    // Room for the operations cell's four buttons.
    m_table->setColumnWidth(4, 280);
    // Column 0 is left out and keeps the header's own resize mode.
    for (int c = 1; c <= 4; ++c)
        m_table->header()->setSectionResizeMode(c, QHeaderView::Fixed);
    m_table->showGridLine(true);
    m_table->setAlternatingRowColors(false);
}

// Flag 0 shows the empty state; any other value shows the three samples, which between them cover
// both published states and the three data states.
void q_tabtest_widget::initData(const int &flag)
{
    if (flag == 0) {
        showEmpty();
        return;
    }
    // The values follow the member order of VersionRowInfo: algorithm type, version, published,
    // data state, marked count. Swapping published and data state would still compile, as both are
    // int.
    const QList<VersionRowInfo> rows{
        {QString::fromUtf8("混合"), QStringLiteral("V2"), 0, 1, QStringLiteral("5/24")},
        {QString::fromUtf8("物体检测"), QStringLiteral("V3"), 1, 0, QStringLiteral("5/24")},
        {QString::fromUtf8("混合"), QStringLiteral("V3"), 1, 2, QStringLiteral("5/24")}};
    // The end lies past the three samples on purpose of the call's range, and showRows() cuts it
    // to 3.
    showRows(0, 4, rows);
}

// Shows the half-open range [start, end) of the list in place of the present rows. With 3 entries,
// (0, 4) shows rows 0 to 2, and (1, 2) shows row 1 alone.
void q_tabtest_widget::showRows(unsigned start, unsigned end, const QList<VersionRowInfo> &list)
{
    initHeader();
    // The table has already been emptied here, so a start past the list leaves just the header,
    // and the empty label as it was. A start equal to the size goes on and adds no row.
    if (static_cast<unsigned>(list.size()) < start)
        return;
    // The sizes are compared as unsigned to match the parameters. The cut keeps list.at() within
    // the list, where an index out of range would assert.
    end = qMin(end, static_cast<unsigned>(list.size()));
    m_defaultTipLabel->hide();
    for (unsigned i = start; i < end; ++i)
        fillRow(list.at(static_cast<int>(i)));
}

// Adds one row in two layers: items for the five columns, then widgets set over columns 1, 2 and
// 4, whose items stay empty. Columns 0 and 3 are drawn from their items.
void q_tabtest_widget::fillRow(const VersionRowInfo &row)
{
    auto *type = new QStandardItem;
    // The type goes into a role of its own, not the display role, so code that reads item text()
    // from column 0 gets an empty string.
    type->setData(row.algorithmType, Lumafold::StatusTextRole);
    type->setToolTip(row.algorithmType);
    auto *marked = new QStandardItem(row.markedCount);
    m_model->appendRow({type, new QStandardItem, new QStandardItem, marked, new QStandardItem});
    // The widgets are placed by index, and an index is valid only once its row exists, so the row
    // is appended first.
    const int last = m_model->rowCount() - 1;

    auto *version = new QLabel;
    version->setText(versionText(row));
    version->setStyleSheet(QStringLiteral("QLabel#versionEdit{background:#F3F5FC;}"));
    // The view takes ownership of a widget set on an index, which is why the cell widgets are
    // created without a parent.
    m_table->setIndexWidget(m_model->index(last, 1), version);

    auto *state = new Lumafold::CIconPushButton;
    state->setIconSize(QSize(24, 24));
    state->setStyleSheet(QStringLiteral("QPushButton#MoreBtn{background:transparent;border:none;font-family:Microsoft "
                                        "YaHei UI;        font-size:14px;color:rgba(0, 0, 0, 0.70);letter-spacing: "
                                        "0;line-height:20px;}"));
    // States 1 and 2 share the success icon and differ in text. Any other value, 0 or unknown,
    // falls to the failed icon and the "below standard" text.
    const bool reached = row.dataState == 1 || row.dataState == 2;
    state->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/") +
                         QLatin1String(reached ? "suc_status.svg" : "failed_status.svg"));
    state->setText(row.dataState == 1   ? QString::fromUtf8("已达到训练标准")
                   : row.dataState == 2 ? QString::fromUtf8("完成         ")
                                        : QString::fromUtf8("未达到训练标准"));
    m_table->setIndexWidget(m_model->index(last, 2), state);

    auto *operations = new CTableOperatorIndexWidget(nullptr);
    operations->setMinimumWidth(128);
    operations->setFixedHeight(37);
    // The visible buttons depend on the application type, which is asked for each row. The flags
    // are positional, one per button, so their order must follow setButtonsVisible(). Video
    // behaviour shows the same buttons as the default case.
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_VIDEO_BEHAVIOR:
        operations->setButtonsVisible(true, true, false, true, false, false, true);
        break;
    case APPLICATION_VIDEO_CLASSIFY:
    case APPLICATION_SINGLE_CLASSIFY:
    case APPLICATION_BLEND_DETECTION:
        operations->setButtonsVisible(true, false, false, false, false, false, true);
        break;
    case APPLICATION_IMAGE_CONTRAST:
        operations->setButtonsVisible(true, false, false, true, false, false, true);
        break;
    default:
        operations->setButtonsVisible(true, true, false, true, false, false, true);
        // Only the default case renames the upload button; the other types keep the widget's own
        // text.
        operations->uploadButton()->setText(QString::fromUtf8("上传图片"));
        break;
    }
    connect(operations, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [](int) {});
    m_table->setIndexWidget(m_model->index(last, 4), operations);
}

void q_tabtest_widget::showEmpty()
{
    m_table->setFixedHeight(m_defaultTipLabel->height());
    m_defaultTipLabel->show();
    setFixedHeight(m_detailFrame->height() + m_table->height() + m_defaultTipLabel->height());
}

// The fold button's "state" property is the sole record of whether the card is folded, so the slot
// reads it, flips it, and restyles the button last so that the arrow follows.
void q_tabtest_widget::SlotExpandView()
{
    if (m_foldBtn->property("state").toString() == QLatin1String("unFold")) {
        m_foldBtn->setProperty("state", QStringLiteral("Fold"));
        m_table->hide();
        // With the table hidden, the card shrinks to the title bar, 62 pixels high.
        setFixedHeight(m_titleFrame->height());
    } else {
        m_foldBtn->setProperty("state", QStringLiteral("unFold"));
        m_table->show();
        // Counts on m_fullHeight, which the first showEvent() sets. For a full height of 300, the
        // 36 of the label and 8 more come off, which gives 256.
        setFixedHeight(m_fullHeight - m_defaultTipLabel->height() - 8);
    }
    restyleFoldButton();
}

void q_tabtest_widget::SlotCreateVersion()
{
}

void q_tabtest_widget::SlotShowAllVersion()
{
}

void q_tabtest_widget::SlotShowMore()
{
    if (!m_moreDialog)
        return;
    m_moreDialog->show();
    // The rectangle is given in screen coordinates, so the button's corner is mapped from the
    // button's own coordinates first; its size needs no mapping.
    m_moreDialog->setTargetRect(QRect(m_moreBtn->mapToGlobal(QPoint(0, 0)), m_moreBtn->size()));
    m_moreDialog->setPopoverDirection(2);
}

void q_tabtest_widget::showEvent(QShowEvent *event)
{
    // The full height is the card's height as first laid out; a card shown
    // again keeps it rather than shrinking at every show.
    if (m_fullHeight == 0) {
        // Measured before the line below fixes a smaller height, since height() would return the
        // reduced value afterwards. Zero means "not measured yet".
        m_fullHeight = height();
        setFixedHeight(m_fullHeight - m_defaultTipLabel->height() - 10);
    }
    QWidget::showEvent(event);
}
