/*
 * Builds the parts the creation pages have in common. A page calls openCreationForm first, adds
 * its own rows to the returned column, and calls closeCreationForm last, since widgets appear in
 * the order they are added.
 */
#include "CreationForm.h"

#include "CMarkFileView.h"
#include "CMarkToolHandOff.h"
#include "CWizardStepBar.h"

#include <QStringList>
#include <QVBoxLayout>

QStringList creationSteps(bool withTags)
{
    QStringList steps{QString::fromUtf8("填写数据集信息")};
    if (withTags)
        steps << QString::fromUtf8("设置标签");
    steps << QString::fromUtf8("上传标注文件");
    return steps;
}

bool unverifiedCode(int code)
{
    // Both ends belong to the range: 20166 and 20169 match, 20165 and 20170 do not.
    return code >= 20166 && code <= 20169;
}

QString perTagPicturesHint()
{
    return QString::fromUtf8("进行模型训练前，要保证每个标签下的图片\n不少于40张");
}

QVBoxLayout *openCreationForm(QWidget *page, const char *objectName, int width, int height,
                              CWizardStepBar *stepBar)
{
    page->setObjectName(QString::fromLatin1(objectName));
    page->resize(width, height);
    // Installs itself as the page's layout, so the page must not have one yet.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(stepBar, 0, Qt::AlignHCenter);
    column->addSpacing(64);
    return column;
}

CMarkToolHandOff *closeCreationForm(QWidget *page, QVBoxLayout *column, CMarkFileView *markView,
                                    QWidget *toastAnchor)
{
    column->addWidget(markView, 0, Qt::AlignHCenter);
    column->addStretch();
    // The hand-off gets the mark view's path frame and error label, so markView must exist by now.
    auto *handOff = new CMarkToolHandOff(page, markView->pathFrame(), markView->errorLabel());
    handOff->setToastAnchor(toastAnchor);
    return handOff;
}
