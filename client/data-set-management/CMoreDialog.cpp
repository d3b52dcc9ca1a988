/*
 * Builds the two entries of the popover menu, styled alike by one helper, and passes their clicks
 * on as the dialog's own signals, so that the owner decides what renaming and deleting mean.
 */
#include "CMoreDialog.h"

#include "data-set-creation/CreationResources.h"

#include "CIconTextPushButton.h"

namespace {

Lumafold::CIconTextPushButton *makeEntry(QWidget *menu, const char *name, const char *text, const char *icon)
{
    auto *button = new Lumafold::CIconTextPushButton(menu);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(24, 24));
    button->showHoverCursor(true);
    button->setText(QString::fromUtf8(text));
    button->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/") + QLatin1String(icon));
    button->setStyleSheet(QStringLiteral("background:transparent;border:none;font-family:Microsoft YaHei UI;"
                                         "font-size:14px;color:rgba(40, 46, 66, 0.80);"));
    // No layout manages the entries, so the button takes its size here; initUi reads that height
    // to place the next entry.
    button->adjustSize();
    return button;
}

}  // namespace

CMoreDialog::CMoreDialog(QWidget *parent)
    : Lumafold::CPopoverDialog(parent, 1)
{
    initCreationResources();
    initUi();
}

void CMoreDialog::initUi()
{
    if (!m_editDatasetNameBtn) {
        m_editDatasetNameBtn = makeEntry(this, "m_editDatasetNameBtn", "编辑数据集名称", "common_edit.svg");
        connect(m_editDatasetNameBtn, &QPushButton::clicked, this, &CMoreDialog::SigEditDatasetName);
        m_editDatasetNameBtn->move(12, 8);
    }
    if (!m_deleteDatasetBtn) {
        m_deleteDatasetBtn = makeEntry(this, "m_deleteDatasetBtn", "删除数据集", "common_delete.svg");
        connect(m_deleteDatasetBtn, &QPushButton::clicked, this, &CMoreDialog::SigDeleteDataset);
        // QRect::bottom() is top + height - 1, hence the + 1 before the gap of 8: an entry 24 high
        // at y 8 has bottom 31, and the next one starts at 40.
        m_deleteDatasetBtn->move(12, m_editDatasetNameBtn->geometry().bottom() + 1 + 8);
    }
}
