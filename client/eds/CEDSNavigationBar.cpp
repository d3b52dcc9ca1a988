/*
 * Stacks five selectable items in a column and keeps track of which one is current. A clicked item
 * marks itself selected and emits selectAchor; the bar then clears the previous item, finds the
 * new one by scanning the list and emits NavgationIndexChanged. setIndexClicked moves the
 * selection from code without that signal. An item's position in m_listItems is its index
 * throughout, so the names, the titles and the hidden positions must stay in the same order.
 */
#include "eds/CEDSNavigationBar.h"

#include "eds/CEDSNavigationChildBar.h"
#include "hub/CDataCenter.h"

#include "LoginDefine.h"

#include <QFrame>
#include <QGridLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

CEDSNavigationBar::CEDSNavigationBar(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CEDSNavigationBar"));
    resize(207, 518);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMaximumSize(65535, 16777215);
    setStyleSheet(QString());

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *margin = new QWidget(this);
    margin->setObjectName(QStringLiteral("m_Nav_Margin_Widget"));
    grid->addWidget(margin, 0, 0, 1, 1);
    auto *outer = new QVBoxLayout(margin);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QFrame(margin);
    content->setObjectName(QStringLiteral("m_Nav_ContentFrame"));
    content->setLineWidth(0);
    outer->addWidget(content);
    auto *inner = new QVBoxLayout(content);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    inner->setContentsMargins(16, 16, 0, 0);

    static const char *const names[] = {"ObjectDetecBtn", "MixedBtn", "MixedClassifyBtn", "MixedDetecBtn", "OCRBtn"};
    for (const char *name : names) {
        auto *item = new CEDSNavigationChildBar(content);
        item->setObjectName(QString::fromLatin1(name));
        item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        item->setMinimumSize(191, 60);
        item->setMaximumSize(191, 60);
        item->setFrameShape(QFrame::StyledPanel);
        item->setFrameShadow(QFrame::Raised);
        inner->addWidget(item);
        m_listItems.append(item);
    }
    // The stretching spacer takes the spare height and holds the items at the top.
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setWindowTitle(QStringLiteral("CEDSNavigationBar"));
    // Must follow the loop, since it reaches into m_listItems by fixed positions.
    initItems();
}

// Position 2 is hidden in every case, position 3 only when clientEditions is zero.
void CEDSNavigationBar::initItems()
{
    m_listItems.at(2)->hide();
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    if (!config.clientEditions)
        m_listItems.at(3)->hide();
    // Selected before the signals are connected on purpose of order: were viewBtnChanged already
    // connected, it would clear item 0, which is also the current index, and find nothing
    // selected.
    m_listItems.at(0)->selectAndNotify();
    static const char *const titles[] = {"物体检测模型素材", "混合模型素材", "混合分类模型素材", "混合检测模型素材",
                                         "图像文字识别模型素材"};
    for (int i = 0; i < m_listItems.size(); ++i)
        m_listItems.at(i)->setTitle(tr(titles[i]));
    for (CEDSNavigationChildBar *item : qAsConst(m_listItems))
        connect(item, &CEDSNavigationChildBar::selectAchor, this, &CEDSNavigationBar::viewBtnChanged);
}

// The old item is cleared before the scan so that only the clicked one is still selected. With
// item 0 current and item 3 clicked, item 0 is cleared, the scan stops nowhere until 3 matches,
// and (0, 3) is emitted.
void CEDSNavigationBar::viewBtnChanged()
{
    int previous = 0;
    if (m_nCurIndex < m_listItems.size()) {
        previous = m_nCurIndex;
        m_listItems.at(m_nCurIndex)->clearSelected();
    }
    for (int i = 0; i < m_listItems.size(); ++i) {
        if (m_listItems.at(i)->isSelected()) {
            // Stored before the signal, so a receiver that calls getIndexSelected gets the new
            // index.
            m_nCurIndex = i;
            emit NavgationIndexChanged(previous, i);
        } else {
            m_listItems.at(i)->clearSelected();
        }
    }
}

// Emits nothing, so the caller has to switch its own page. An index out of range removes the
// highlight but leaves m_nCurIndex as it was.
void CEDSNavigationBar::setIndexClicked(int Index)
{
    if (m_nCurIndex < m_listItems.size())
        m_listItems.at(m_nCurIndex)->clearSelected();
    if (Index >= 0 && Index < m_listItems.size()) {
        m_listItems.at(Index)->setSelected();
        m_nCurIndex = Index;
    }
}
