/*
 * Builds one window with samples of the Lumafold controls, sorted into titled sections, and can
 * save the whole page as a picture. The constructor makes m_page with its grid, then addSection()
 * places a box in the grid and one build method fills it, reaching the box's layout through
 * columnOf() and adding lines with row(). The filled page ends up in a scroll area. Later calls
 * work on what was built: showEvent() moves m_popover, which buildDialogs() sets, and
 * saveScreenshot() renders m_page. The resources behind the icon paths must be registered before
 * construction, since buildItemViews() renders one at once.
 */
#include "GalleryWindow.h"

#include "CAdviseLineEdit.h"
#include "CBaseComboBox.h"
#include "CBaseDialog.h"
#include "CBasePagingCtrl.h"
#include "CBeginEndCalendarWidget.h"
#include "CBeginEndCalendarTimePopup.h"
#include "CCheckBox.h"
#include "CColorLineTreeDelegate.h"
#include "CCheckMenu.h"
#include "CComboButton.h"
#include "CDialogWithBottom.h"
#include "CDropDownPushButton.h"
#include "CDropDownTextButton.h"
#include "CEditComboBox.h"
#include "CFancyLineEdit.h"
#include "CFancyStepBar.h"
#include "CFancyTabWidget.h"
#include "CFieldTextEdit.h"
#include "CFixedContentLineEdit.h"
#include "CFrame.h"
#include "CFreezeParentTableView.h"
#include "CFreezeTableView.h"
#include "CGoPagingCtrl.h"
#include "CIPLineEdit.h"
#include "CIconDefaultPushButton.h"
#include "CIconPushButton.h"
#include "CIconTextProgressBar.h"
#include "CIconTextPushButton.h"
#include "CItemDataRole.h"
#include "CLabel.h"
#include "CLabelWidget.h"
#include "CLineEdit.h"
#include "CLinkButton.h"
#include "CListView.h"
#include "CMenu.h"
#include "CModalTipDialog.h"
#include "CMultipleLabelWidget.h"
#include "CNomalMessage.h"
#include "CPartAlertMsg.h"
#include "CPasswordLineEdit.h"
#include "CPathFrame.h"
#include "CPopoverDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CRadioButton.h"
#include "CRadioGroup.h"
#include "CScrollArea.h"
#include "CScrollBar.h"
#include "CSearchComboBox.h"
#include "CSearchLine.h"
#include "CShadowWidget.h"
#include "CSimplePagingCtrl.h"
#include "CSwitchControl.h"
#include "CTableView.h"
#include "CToolTip.h"
#include "CTreeView.h"
#include "CTreeViewItem.h"
#include "CTreeViewModel.h"
#include "CUpLoadFrame.h"
#include "CustomShadowEffect.h"
#include "LumafoldGlobal.h"

#include <QDate>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QVBoxLayout>

#include <limits>

using namespace Lumafold;

namespace {

// The column becomes the owner of the new line, so callers may reuse their pointer for the next
// line and need not delete any.
QHBoxLayout *row(QVBoxLayout *column)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    column->addLayout(line);
    return line;
}

// Works for sections from addSection(), which gives them a QVBoxLayout. For another or no layout
// the cast gives null, and row() needs a real column.
QVBoxLayout *columnOf(QWidget *section)
{
    return qobject_cast<QVBoxLayout *>(section->layout());
}

// Shows a window-type control (dialog, toast, tool tip) inside the page.
template <typename Widget>
Widget *embedded(Widget *w)
{
    // Replacing all window flags turns the control into a plain child that a layout can place. It
    // must have been made with a parent: without one Qt still treats it as a window. Changing the
    // flags also hides a visible widget, so this belongs before the first show.
    w->setWindowFlags(Qt::Widget);
    w->setAttribute(Qt::WA_TranslucentBackground, false);
    return w;
}

} // namespace

// m_grid is made on m_page, so the class must declare m_page first: members are initialised in the
// order of declaration. m_page has no parent until the scroll area takes it over.
GalleryWindow::GalleryWindow(QWidget *parent)
    : QWidget(parent)
    , m_page(new QWidget)
    , m_grid(new QGridLayout(m_page))
{
    setWindowTitle(QStringLiteral("Lumafold 控件一览"));
    setObjectName(QStringLiteral("gallery"));
    m_page->setObjectName(QStringLiteral("galleryPage"));
    // The names after # are the object names set here and in addSection(); renaming one there
    // loses its look. In a type selector Qt writes :: as --, hence Lumafold--CLabel.
    m_page->setStyleSheet(QStringLiteral("QWidget#galleryPage{background:#F3F5FC;}"
                                         "QFrame#gallerySection{background:#FFFFFF;border-radius:6px;}"
                                         "Lumafold--CLabel#sectionTitle{font-size:16px;font-weight:bold;}"));
    m_grid->setContentsMargins(16, 16, 16, 16);
    m_grid->setSpacing(16);

    // Rows 0 to 2 hold two sections side by side. From row 3 on the last argument, a column span
    // of 2, gives a section the whole width.
    buildButtons(addSection(QStringLiteral("按钮与菜单"), 0, 0));
    buildBasics(addSection(QStringLiteral("基础控件"), 0, 1));
    buildLineEdits(addSection(QStringLiteral("输入框"), 1, 0));
    buildChoices(addSection(QStringLiteral("选择与开关"), 1, 1));
    buildMessages(addSection(QStringLiteral("消息与提示"), 2, 0));
    buildShadows(addSection(QStringLiteral("阴影"), 2, 1));
    buildDialogs(addSection(QStringLiteral("对话框与弹出框"), 3, 0, 2));
    buildPaging(addSection(QStringLiteral("分页"), 4, 0, 2));
    buildItemViews(addSection(QStringLiteral("表格与树"), 5, 0, 2));
    buildComposites(addSection(QStringLiteral("组合控件"), 6, 0, 2));

    auto *scroll = new CScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(1280, 900);

    m_windowShadow = new CShadowWidget(this);
    m_windowShadow->setShadowMode(1);
    m_windowShadow->setWidget(this, 10);
    m_windowShadow->setAutoShow(true);
}

void GalleryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A zero timer runs the move once control is back in the event loop, after the pop-over has
    // placed itself during the show; moved right here it could be displaced again. With this as
    // context the call is dropped if the window is gone by then.
    QTimer::singleShot(0, this, [this] {
        if (m_popover)
            m_popover->move(0, 0);
    });
}

bool GalleryWindow::saveScreenshot(const QString &fileName)
{
    // grab() renders the page itself, not the screen, so parts scrolled out of view are included.
    // Sizing the page to its contents first makes the picture independent of the window's size.
    // save() picks the format from the suffix and returns false when it cannot write.
    m_page->adjustSize();
    return m_page->grab().save(fileName);
}

QWidget *GalleryWindow::addSection(const QString &title, int row, int column, int columnSpan)
{
    auto *section = new QFrame(m_page);
    section->setObjectName(QStringLiteral("gallerySection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);
    auto *heading = new CLabel(title, section);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(heading);
    // A short section keeps its height at the top of the cell when its neighbour in the row is
    // taller; its width still fills the cell.
    m_grid->addWidget(section, row, column, 1, columnSpan, Qt::AlignTop);
    return section;
}

void GalleryWindow::buildButtons(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);
    auto *normal = new CPushButton(QStringLiteral("取消"), section);
    normal->showHoverCursor(true);
    normal->setExpand(true, 96, 192);
    line->addWidget(normal);
    auto *primary = new CPrimaryButton(QStringLiteral("确定"), section);
    primary->setExpand(true, 96, 192);
    line->addWidget(primary);
    auto *disabled = new CPrimaryButton(QStringLiteral("不可用"), section);
    disabled->setEnabled(false);
    line->addWidget(disabled);
    auto *icon = new CIconPushButton(section);
    icon->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_more_hori.svg"));
    icon->setIconSize(QSize(16, 16));
    icon->setFixedSize(32, 32);
    line->addWidget(icon);
    auto *iconText = new CIconTextPushButton(QStringLiteral("新建数据集"), section);
    iconText->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_add.svg"));
    line->addWidget(iconText);
    line->addStretch(1);

    line = row(column);
    auto *link = new CLinkButton(QStringLiteral("查看详情"), section);
    link->setMode(1);
    link->showHoverCursor(true);
    line->addWidget(link);
    auto *link0 = new CLinkButton(QStringLiteral("结束介绍"), section);
    link0->setMode(0);
    line->addWidget(link0);
    auto *way = new CIconDefaultPushButton(QStringLiteral("全屏"), section);
    // Must come before setChecked(): Qt ignores checking a button that is not checkable.
    way->setCheckable(true);
    way->setChecked(true);
    line->addWidget(way);
    auto *dropDown = new CDropDownPushButton(QStringLiteral("设置"), section);
    // Passing the button as parent is the only tie made here between menu and button, as with
    // checkMenu and comboMenu below.
    auto *menu = new CMenu(dropDown);
    menu->addAction(QStringLiteral("修改密码"));
    menu->addAction(QStringLiteral("退出登录"));
    line->addWidget(dropDown);
    auto *dropText = new CDropDownTextButton(QStringLiteral("矩形"), section);
    auto *checkMenu = new CCheckMenu(dropText);
    checkMenu->addAction(QStringLiteral("矩形"));
    checkMenu->addAction(QStringLiteral("多边形"));
    dropText->SetDropListAutoShow(true);
    line->addWidget(dropText);
    auto *combo = new CComboButton(section);
    combo->leftButton()->setText(QStringLiteral("上传标注文件"));
    combo->rightButton()->setExpand(true, 0, 16);
    // With the whole control fixed at 150 pixels, 16 for the right half leave at most 134 for the
    // text at the left.
    combo->rightButton()->setFixedWidth(16);
    auto *comboMenu = new CMenu(combo->rightButton());
    comboMenu->addAction(QStringLiteral("下载模板"));
    combo->setFixedWidth(150);
    line->addWidget(combo);
    line->addStretch(1);
}

void GalleryWindow::buildBasics(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);
    line->addWidget(new CLabel(QStringLiteral("标签：训练集与校验集"), section));
    auto *check = new CCheckBox(QStringLiteral("全选"), section);
    check->setChecked(true);
    line->addWidget(check);
    auto *partial = new CCheckBox(QStringLiteral("部分选中"), section);
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    line->addWidget(partial);
    auto *radioA = new CRadioButton(QStringLiteral("图片"), section);
    // Both radio buttons have section as parent, and Qt makes sibling radio buttons exclusive by
    // default, so choosing the second one clears this one.
    radioA->setChecked(true);
    line->addWidget(radioA);
    line->addWidget(new CRadioButton(QStringLiteral("视频"), section));
    line->addStretch(1);

    line = row(column);
    auto *frame = new CFrame(section);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(120, 90);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new CLabel(QStringLiteral("CFrame 框架"), frame));
    line->addWidget(frame);

    auto *list = new CListView(section);
    // setModel() leaves ownership with the caller; with list as parent the model is deleted along
    // with the view.
    list->setModel(new QStringListModel({QStringLiteral("行人"), QStringLiteral("车辆"), QStringLiteral("自行车"),
                                         QStringLiteral("交通标志")},
                                        list));
    // The index comes from the model, so the model must be set first. Rows count from 0: row 1 is
    // "车辆".
    list->setCurrentIndex(list->model()->index(1, 0));
    list->setFixedSize(160, 90);
    line->addWidget(list);

    auto *scroll = new CScrollArea(section);
    auto *inner = new QWidget;
    auto *innerLayout = new QVBoxLayout(inner);
    for (int i = 1; i <= 8; ++i)
        innerLayout->addWidget(new CLabel(QStringLiteral("滚动内容 %1").arg(i), inner));
    // Takes ownership of inner. The labels have to be in before this call, because a scroll area
    // that does not resize its widget gives it the size its contents ask for at this point.
    scroll->setWidget(inner);
    scroll->setVerticalScrollBar(new CScrollBar(Qt::Vertical, scroll));
    scroll->setScrollBarAlwaysShow(true);
    scroll->setFixedSize(140, 90);
    line->addWidget(scroll);
    line->addStretch(1);
}

void GalleryWindow::buildLineEdits(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);
    auto *plain = new CLineEdit(section);
    plain->setPlaceholder(QStringLiteral("请输入数据集名称"));
    line->addWidget(plain);
    auto *error = new CLineEdit(section);
    error->setText(QStringLiteral("名称重复"));
    // QColor does not know the word "danger"; TransStyleSheetMark() turns it into "#FA3239", which
    // QColor can parse.
    error->setModelColor(LineEditErrorMode, QColor(TransStyleSheetMark(QStringLiteral("danger"), false)));
    line->addWidget(error);
    auto *search = new CSearchLine(section);
    search->setPlaceholder(QStringLiteral("搜索标签"));
    search->setDropMode(5);
    search->setMaxItemCount(5);
    for (const QString &name : {QStringLiteral("行人"), QStringLiteral("车辆"), QStringLiteral("车牌")})
        search->addItem(name);
    line->addWidget(search);

    line = row(column);
    auto *fancy = new CFancyLineEdit(section);
    fancy->setText(QStringLiteral("标签名称"));
    fancy->SetButtonPixmap(RightSide, QStringLiteral(":/GuiPublic/Common/common_clear.svg"), QSize(16, 16));
    fancy->SetButtonVisible(RightSide, true);
    line->addWidget(fancy);
    auto *user = new CFixedContentLineEdit(section);
    user->setPlaceholder(QStringLiteral("请输入账号"));
    user->SetButtonPixmap(LeftSide, QStringLiteral(":/GuiPublic/Common/common_search.svg"), QSize(16, 16));
    user->SetButtonVisible(LeftSide, true);
    line->addWidget(user);
    auto *password = new CPasswordLineEdit(section);
    password->setText(QStringLiteral("secret"));
    line->addWidget(password);

    line = row(column);
    auto *address = new CIPLineEdit(section);
    address->setText(QStringLiteral("127.0.0.1:8080"));
    line->addWidget(address);
    auto *advise = new CAdviseLineEdit(section);
    advise->setPlaceholder(QStringLiteral("输入模型名称"));
    advise->addItem(QStringLiteral("检测模型"));
    line->addWidget(advise);
    auto *field = new CFieldTextEdit(section);
    field->setPlaceholder(QStringLiteral("请输入描述"));
    field->setMaxNum(500);
    field->setTextEditType(1);
    field->setFixedHeight(70);
    line->addWidget(field);
}

void GalleryWindow::buildChoices(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);
    auto *base = new CBaseComboBox(section);
    // The second argument stores the bare number as the item's data, so currentData() gives 20
    // where the text reads "20 条/页".
    for (int size : {10, 20, 30, 40})
        base->addItem(QStringLiteral("%1 条/页").arg(size), size);
    line->addWidget(base);
    auto *searchBox = new CSearchComboBox(section);
    searchBox->addItems({QStringLiteral("全部类型"), QStringLiteral("目标检测"), QStringLiteral("图像分类")});
    searchBox->setEditable(true);
    searchBox->setPlaceholder(QStringLiteral("请选择类型"));
    searchBox->setClearEnable(true);
    searchBox->setListViewExpand(false, 240);
    line->addWidget(searchBox);
    auto *editBox = new CEditComboBox(section);
    editBox->addItems({QStringLiteral("版本 1"), QStringLiteral("版本 2")});
    editBox->setEditable(true);
    line->addWidget(editBox);
    line->addStretch(1);

    line = row(column);
    auto *group = new CRadioGroup(section);
    group->addItem(QStringLiteral("已标注"));
    group->addItem(QStringLiteral("未标注"));
    group->setCheckedItem(0);
    line->addWidget(group);
    auto *on = new CSwitchControl(section);
    on->setCloseOpenTime(0);
    on->setToggle(true);
    line->addWidget(on);
    line->addWidget(new CLabel(QStringLiteral("智能调参"), section));
    auto *off = new CSwitchControl(section);
    line->addWidget(off);
    auto *small = new CSwitchControl(section);
    small->setSizetype(1);
    small->setEnabled(false);
    line->addWidget(small);
    line->addStretch(1);
}

void GalleryWindow::buildMessages(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    // State numbers follow MessageState, so 2 is MessageWarning. The texts are UTF-8 char arrays,
    // converted with QString::fromUtf8() below.
    const struct {
        int state;
        const char *text;
    } toasts[] = {{0, "保存成功"}, {1, "保存失败，请重试"}, {2, "导出失败"}, {3, "正在上传，请稍候"}};
    QHBoxLayout *line = row(column);
    for (const auto &t : toasts) {
        auto *toast = embedded(new CNomalMessage(section));
        toast->setMsgText(QString::fromUtf8(t.text));
        toast->setState(t.state);
        // Stay in the gallery instead of timing out like a real toast.
        toast->setTimeOut(std::numeric_limits<int>::max());
        toast->setFixedSize(200, 40);
        line->addWidget(toast);
        // count() covers this line only: it is 2 after the second toast, so the third starts a new
        // line.
        if (line->count() == 2)
            line = row(column);
    }
    for (int state : {3, 1}) {
        auto *bar = new CPartAlertMsg(section);
        bar->setState(state);
        bar->setMsgText(state == 3 ? QStringLiteral("提示：训练集与校验集的图片不能重复")
                                   : QStringLiteral("警告：标签名称已存在"));
        bar->setCloseEable(true);
        bar->setFixedHeight(36);
        column->addWidget(bar);
    }
    line = row(column);
    auto *tip = embedded(new CToolTip(section));
    tip->setText(QStringLiteral("工具提示：不支持空的标签名称"));
    line->addWidget(tip);
    line->addStretch(1);
}

void GalleryWindow::buildShadows(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);
    // Room for the shadow, which is painted outside the card: the bottom one reaches 8 + 24 = 32
    // pixels below it, covered by 30 here plus the section's margin of 16.
    line->setContentsMargins(20, 10, 20, 30);
    auto *card = new QFrame(section);
    card->setObjectName(QStringLiteral("shadowCard"));
    // The selector limits the sheet to the card; without it the background would also apply to the
    // label inside.
    card->setStyleSheet(QStringLiteral("QFrame#shadowCard{background:#FFFFFF;border-radius:4px;}"));
    card->setFixedSize(205, 120);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(new CLabel(QStringLiteral("卡片阴影"), card));
    // The shadow stays as set here, so it is made directly instead of through keptOn().
    // setGraphicsEffect() below makes the card its owner.
    auto *effect = new CustomShadowEffect(card);
    effect->setTopBlurRadius(20);
    effect->setColor(QColor(30, 62, 137, 40));
    effect->setTopOffset(0, 0);
    effect->setBottomBlurRadius(24);
    // Needed for the bottom shadow to show at all: its default colour is transparent, and draw()
    // leaves out a shadow with alpha 0.
    effect->setBottomColor(QColor(60, 90, 158, 60));
    effect->setBottomOffset(0, 8);
    card->setGraphicsEffect(effect);
    card->setMask(RoundedRect(QRect(QPoint(0, 0), card->size()), 2));
    card->clearMask();
    line->addWidget(card);
    line->addSpacing(24);
    line->addWidget(new CLabel(QStringLiteral("窗口阴影 CShadowWidget\n跟随本窗口显示"), section));
    line->addStretch(1);
}

void GalleryWindow::buildDialogs(QWidget *section)
{
    QHBoxLayout *line = row(columnOf(section));

    // The dialogs here are not run with exec(): as child widgets they appear together with the
    // section.
    auto *base = embedded(new CBaseDialog(section));
    base->SetTitle(QStringLiteral("基础对话框"));
    base->setFixedSize(260, 200);
    // Content belongs on the widget that GetSetUpUiWidget() returns, not on the dialog itself. The
    // label is not in a layout, so move() sets its place.
    auto *baseContent = new CLabel(QStringLiteral("内容区域"), base->GetSetUpUiWidget());
    baseContent->move(20, 20);
    line->addWidget(base);

    auto *bottom = embedded(new CDialogWithBottom(section));
    bottom->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    bottom->SetTitle(QStringLiteral("新建数据集"));
    bottom->setFixedSize(320, 200);
    auto *bottomContent = new CLabel(QStringLiteral("请输入数据集名称"), bottom->GetSetUpUiWidget());
    bottomContent->move(20, 20);
    line->addWidget(bottom);

    auto *tip = embedded(new CModalTipDialog(section));
    tip->setDialogModel(TipModelWarning);
    tip->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    tip->setContentTitle(QStringLiteral("确定删除该数据集吗？"));
    tip->setContentText(QStringLiteral("删除后数据无法恢复。"));
    tip->setFixedSize(363, 200);
    line->addWidget(tip);

    // The pop-over places itself against its target when shown; in the
    // gallery it sits in a holder and is put back at the holder's corner.
    auto *holder = new QWidget(section);
    // Same size as the pop-over, so at (0, 0) the pop-over fills it exactly. Only the holder is in
    // the layout, which leaves the pop-over free to be moved.
    holder->setFixedSize(160, 120);
    m_popover = embedded(new CPopoverDialog(holder, 1));
    m_popover->setContentMargin(0);
    m_popover->setFixedSize(160, 120);
    auto *popContent = new CLabel(QStringLiteral("弹出框内容"), m_popover->GetSetUpUiWidget());
    popContent->move(16, 16);
    line->addWidget(holder);
    line->addStretch(1);
}

void GalleryWindow::buildPaging(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);
    auto *full = new CBasePagingCtrl(section);
    // Both paging controls get the page count before the current page, so page 4 is within range
    // when it is set.
    full->setPageCount(20);
    full->setMaxCount(7);
    full->setCurrrentPage(4);
    line->addWidget(full);
    auto *simple = new CSimplePagingCtrl(section);
    simple->setPageCount(20);
    simple->showHeadTailButton(true);
    simple->setCurrrentPage(4);
    line->addWidget(simple);
    line->addStretch(1);

    auto *go = new CGoPagingCtrl(section);
    go->setNumber(235, {10, 20, 30, 40});
    go->showSubControl(7);
    column->addWidget(go);
}

void GalleryWindow::buildItemViews(QWidget *section)
{
    QHBoxLayout *line = row(columnOf(section));

    auto *table = new CTableView(section);
    auto *model = new QStandardItemModel(0, 3, table);
    model->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("状态"), QStringLiteral("操作")});
    const struct {
        const char *name;
        const char *status;
        const char *colour;
    } rows[] = {{"行人检测", "训练完成", "#21B96B"}, {"车辆识别", "训练失败", "danger"}, {"车牌识别", "排队中", "#FF9F1A"}};
    // Rendered once and shared by the three rows. At a ratio of 2 this is 32x32 pixels drawn as
    // 16x16; if the resource is not registered, the pixmap is null and the rows have no picture.
    const QPixmap edit = GetSvgImageByDPR(QStringLiteral(":/GuiPublic/Common/common_more_hori.svg"), QSize(16, 16),
                                          devicePixelRatioF());
    for (const auto &r : rows) {
        auto *name = new QStandardItem(QString::fromUtf8(r.name));
        // Also gives the item an unchecked state, which a view needs before it draws a check box.
        name->setCheckable(true);
        auto *status = new QStandardItem;
        status->setData(QString::fromUtf8(r.status), StatusTextRole);
        // Lets the table mix both forms: "danger" becomes "#FA3239", while "#21B96B" is not a
        // known word and passes through unchanged.
        status->setData(TransStyleSheetMark(QString::fromUtf8(r.colour), false), StatusColorRole);
        auto *action = new QStandardItem(QStringLiteral("编辑"));
        action->setData(edit, IconPixmapRole);
        action->setData(2, IconPlacementRole);
        action->setData(QStringLiteral("编辑名称"), IconTipRole);
        model->appendRow({name, status, action});
    }
    table->setModel(model);
    table->setFixedSize(420, 180);
    line->addWidget(table);

    auto *tree = new CTreeView(section);
    auto *treeModel = new CTreeViewModel(tree);
    // The columns must exist before their headers: QStandardItemModel refuses header data for a
    // column it does not have.
    treeModel->insertColumns(0, 2);
    treeModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("标签"));
    treeModel->setHeaderData(1, Qt::Horizontal, QStringLiteral("数量"));
    const char *labels[] = {"行人", "车辆", "自行车"};
    for (int i = 0; i < 3; ++i) {
        auto *item = new CTreeViewItem;
        item->SetText(0, QString::fromUtf8(labels[i]));
        item->SetText(1, QString::number((i + 1) * 120));
        // Row i equals the number of rows so far, the highest position insertRow() accepts, so
        // each row is appended. The call frees item, which must not be used afterwards.
        treeModel->insertRow(i, item);
    }
    tree->setModel(treeModel);
    // setItemDelegate() does not take ownership; tree as parent does.
    tree->setItemDelegate(new CColorLineTreeDelegate(tree));
    tree->setFixedSize(260, 180);
    line->addWidget(tree);

    auto *freeze = new CFreezeTableView(section);
    auto *freezeTable = new CFreezeParentTableView(freeze);
    auto *freezeModel = new QStandardItemModel(3, 4, freezeTable);
    freezeModel->setHorizontalHeaderLabels(
        {QStringLiteral("版本"), QStringLiteral("精度"), QStringLiteral("召回率"), QStringLiteral("状态")});
    // Column 0 holds V1 to V3. The others fall by 0.05 per step right or down: row 0, column 1
    // gives 0.85, and row 2, column 3 gives 0.65.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            freezeModel->setItem(r, c, new QStandardItem(c == 0 ? QStringLiteral("V%1").arg(r + 1)
                                                                : QString::number(0.9 - 0.05 * (r + c), 'f', 2)));
    freezeTable->setModel(freezeModel);
    // A widget can hold one layout only, so a new one is made just when the control has none.
    // After this, layout() is not null.
    if (!freeze->layout()) {
        auto *freezeLayout = new QVBoxLayout(freeze);
        freezeLayout->setContentsMargins(0, 0, 0, 0);
    }
    freeze->layout()->addWidget(freezeTable);
    freeze->setFixedSize(360, 180);
    line->addWidget(freeze);
    line->addStretch(1);
}

void GalleryWindow::buildComposites(QWidget *section)
{
    QVBoxLayout *column = columnOf(section);
    QHBoxLayout *line = row(column);

    auto *tabs = new CFancyTabWidget(section);
    tabs->setButtonMode(2);
    tabs->setStyleMode(2);
    tabs->setTabHeight(40);
    tabs->setTabWidth(104);
    for (const QString &name : {QStringLiteral("数据集"), QStringLiteral("标注任务"), QStringLiteral("模型")}) {
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(new CLabel(name + QStringLiteral("页面"), page));
        tabs->addTab(page, name);
    }
    tabs->setFixedSize(360, 160);
    line->addWidget(tabs);

    auto *steps = new CFancyStepBar(section);
    for (const QString &title : {QStringLiteral("填写数据集信息"), QStringLiteral("设置标签"),
                                 QStringLiteral("上传标注文件")}) {
        // addStep() returns the index by which the step is addressed, so the title goes to the
        // step just added.
        const int index = steps->addStep(QStringLiteral("步骤"));
        steps->setStepTitle(index, title);
    }
    // Indices 0 to 2 belong to the three titles above; a step added there needs a status here as
    // well.
    steps->setStepStatus(0, 2);
    steps->setStepStatus(1, 1);
    steps->setStepStatus(2, 0);
    steps->setSelectedStep(1);
    steps->setStepWidth(160);
    steps->setStepSpacing(160);
    steps->setFixedSize(560, 100);
    line->addWidget(steps);
    line->addStretch(1);

    line = row(column);
    auto *path = new CPathFrame(section);
    path->setFileMode(1);
    path->setFixedSize(300, 36);
    line->addWidget(path);
    auto *upload = new CUpLoadFrame(section);
    upload->setUpFileName(QStringLiteral("标注文件.zip"));
    // setErrorTips() changes only the tool tip of the name, so it can carry the full path as well
    // as an error.
    upload->setErrorTips(QStringLiteral("/home/user/标注文件.zip"));
    upload->setFixedSize(250, 38);
    line->addWidget(upload);
    auto *progress = new CIconTextProgressBar(section);
    progress->setWidth(4);
    progress->setCustomText(QString());
    progress->setRoundColor(QColor(0x35, 0x69, 0xF4));
    progress->setValue(60);
    progress->setFixedSize(268, 8);
    line->addWidget(progress);
    line->addStretch(1);

    line = row(column);
    auto *chip = new CLabelWidget(section);
    chip->setColorMode(2);
    chip->setCustomColor(QColor(0x35, 0x69, 0xF4));
    chip->setLabelText(QStringLiteral("类别："), QStringLiteral("行人"));
    line->addWidget(chip);
    auto *labels = new CMultipleLabelWidget(section);
    labels->addLabel(QStringLiteral("车辆"), 1, true);
    labels->addLabel(QStringLiteral("自行车"), 2, true);
    labels->addLabel(QStringLiteral("交通标志"), 3, false);
    line->addWidget(labels);
    auto *calendar = new CBeginEndCalendarWidget(section);
    calendar->SetDate(QDate(2026, 12, 1), QDate(2026, 12, 14));
    line->addWidget(calendar);

    // The pop-up form of the date picker and a real toast, on demand.
    auto *actions = new QVBoxLayout;
    auto *datePopupButton = new CPushButton(QStringLiteral("选择日期范围"), section);
    auto *datePopup = new CBeginEndCalendarTimePopup(false, datePopupButton);
    // Keeps the pop-up out of sight until the button is clicked, even when its parent is shown.
    datePopup->hide();
    connect(datePopupButton, &QAbstractButton::clicked, datePopup, [datePopupButton, datePopup] {
        // Worked out at each click, so a window left open overnight still offers the current date:
        // on the 14th the range runs from the 7th to the 14th.
        datePopup->SetDate(QDate::currentDate().addDays(-7), QDate::currentDate());
        // The pop-up is moved in screen coordinates, hence mapToGlobal(). It opens 4 pixels below
        // the button's lower edge.
        datePopup->move(datePopupButton->mapToGlobal(QPoint(0, datePopupButton->height() + 4)));
        datePopup->show();
    });
    actions->addWidget(datePopupButton);
    auto *toastButton = new CPushButton(QStringLiteral("显示提示"), section);
    connect(toastButton, &QAbstractButton::clicked, this, [this] {
        auto *toast = new CNomalMessage; // frees itself after its time-out
        toast->setMsgText(QStringLiteral("保存成功"));
        toast->setState(0);
        toast->setFixedSize(320, 48);
        const QPoint centre = mapToGlobal(rect().center());
        // 160 is half the fixed width of 320, which centres the toast; change both together. Its
        // top is 60 pixels below the top of the window's contents.
        toast->move(centre.x() - 160, mapToGlobal(QPoint(0, 60)).y());
        toast->show();
    });
    actions->addWidget(toastButton);
    actions->addStretch(1);
    line->addLayout(actions);
    line->addStretch(1);
}
