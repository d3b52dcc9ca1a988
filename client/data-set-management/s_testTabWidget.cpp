/*
 * Lays out a test tab at fixed positions and wires its two buttons. The filter button shows and
 * hides a filter bar filled once with a built-in tag tree, and the other button opens a new import
 * dialog, replacing the one before.
 */
#include "s_testTabWidget.h"

#include "data-set-creation/CreationResources.h"

#include "data-set-creation/InsertFilePopDialog.h"
#include "tags/CGroupFilterMainWidget.h"

#include "CIconPushButton.h"

#include <QPushButton>

namespace {

_BasicTag_ tag(const char *name, const char *id)
{
    _BasicTag_ entry;
    entry.tagName = name;
    entry.tagID = id;
    return entry;
}

// The items are taken by value and moved in, so a braced list at the call is not copied a second
// time.
_ClassifyOfBlendTag_ group(const char *name, const char *id, std::vector<_BasicTag_> items)
{
    _ClassifyOfBlendTag_ entry;
    entry.tagName = name;
    entry.tagID = id;
    entry.items = std::move(items);
    return entry;
}

}  // namespace

s_testTabWidget::s_testTabWidget(QWidget *parent)
    : QFrame(parent)
{
    initCreationResources();
    resize(1046, 801);
    m_filterBtn = new Lumafold::CIconPushButton(this);
    m_filterBtn->setObjectName(QStringLiteral("filterBtn"));
    m_filterBtn->setGeometry(2, 10, 32, 32);
    m_filterBar = new CGroupFilterMainWidget(this);
    m_filterBar->setObjectName(QStringLiteral("grounpFilterWidget"));
    m_filterBar->setGeometry(2, 40, 1053, 191);
    m_popButton = new QPushButton(QString::fromUtf8("弹窗按钮"), this);
    m_popButton->setObjectName(QStringLiteral("pushButton"));
    m_popButton->setGeometry(20, 280, 111, 31);
    init();
}

// Builds three levels: animal, group, tag, as in 猫 "1", 品种 "11", 英短 "111". The ids do not always
// carry their parent's prefix: group "33" holds "311" and "321", so a parent cannot be worked out
// from an id.
_DataSetTagInfo_ s_testTabWidget::sampleTagTree()
{
    _BlendOfBlendTag_ cat;
    cat.tagName = "猫";
    cat.tagID = "1";
    cat.tags = {group("品种", "11", {tag("英短", "111"), tag("布偶", "112"), tag("折耳", "113"), tag("加菲", "114")}),
                group("颜色", "12", {tag("咖啡色", "121"), tag("白色", "122"), tag("黑色", "123"), tag("裸色", "124")}),
                group("价格", "13", {tag("100块", "131"), tag("200块", "132"), tag("500块", "133")})};
    _BlendOfBlendTag_ dog;
    dog.tagName = "狗";
    dog.tagID = "2";
    dog.tags = {
        group("名称", "21", {tag("柴犬", "211"), tag("哈士奇", "212"), tag("金毛", "213"), tag("拉布拉多", "214")}),
        group("产地", "22", {tag("安徽", "221"), tag("浙江", "222"), tag("黑龙江", "223"), tag("乌鲁木齐", "224")}),
        group("性格", "33", {tag("凶残", "311"), tag("温和", "321")}),
        group("耳型", "44", {tag("直耳", "411"), tag("长耳", "421")}),
        group("叫声", "55", {tag("汪汪汪汪汪汪", "511")}),
        group("日期", "66", {tag("七月七日晴", "611")})};
    _DataSetTagInfo_ info;
    info.blendTags = {cat, dog};
    return info;
}

void s_testTabWidget::init()
{
    m_filterBtn->setExpand(false, 96, 192);
    m_filterBtn->setFixedSize(32, 32);
    // Needed for the connection below: clicked(bool) passes the checked state on to setVisible(),
    // and a button that is not checkable would always send false.
    m_filterBtn->setCheckable(true);
    m_filterBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/filter_default.svg"));
    m_filterBtn->SetCheckedNormalIcon(QStringLiteral(":/picture/Resources/picture/filter_expand.svg"));
    // Starts hidden to match the unchecked button, so the first click shows the bar.
    m_filterBar->hide();
    connect(m_filterBtn, &QPushButton::clicked, m_filterBar, &QWidget::setVisible);
    connect(m_popButton, &QPushButton::clicked, this, &s_testTabWidget::showPopDialog);
    m_filterBar->setTagInfo(sampleTagTree());
}

void s_testTabWidget::showPopDialog()
{
    // At most one dialog exists at a time. Deleting null does nothing, and the QPointer is null
    // before the first click and once its dialog has been destroyed.
    delete m_dialog.data();
    m_dialog = new InsertFilePopDialog(this);
    m_dialog->show();
}

InsertFilePopDialog *s_testTabWidget::importDialog() const
{
    return m_dialog.data();
}
