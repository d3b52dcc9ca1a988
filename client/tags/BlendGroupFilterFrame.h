/*
 * Declares a frame whose three columns share one item model, so a choice passes from column to
 * column as a QModelIndex: the lookup helpers for the two lower levels take the index of the level
 * above, and the layout and reset slots take a parent index. The current tag id of each level is
 * kept as a string beside the model. The tag row belongs to the surroundings and is handed in
 * through setCloseTagFrame, while the add and remove helpers for labels work from model rows.
 */
#pragma once

#include "DataSetDefine.h"

#include <QFrame>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <vector>

// Forward declarations are enough because these types appear below as pointers; a source file that
// calls into one of them has to include its header.
class AICloseTagScrollFrame;
class AIMultiLabelWidget;
class AIMultipleShowFrame;
class MultipleTagsLabel;
class QLabel;
class QStandardItemModel;
class QStandardItemModelEx;
class TagPopDefaultWidget;

namespace Lumafold {
class CSearchLine;
}

// The filter bar's tag panel for mixed data sets with three tag levels: the
// detection tags, the first-level tags of the chosen detection tag and the
// second-level tags of the chosen first-level tag, each column with its own
// search line. What the user chooses appears as chips in the filter bar's
// tag row, each with the chosen tag's id as its value; the panel has no other
// result.
class BlendGroupFilterFrame : public QFrame
{
    Q_OBJECT

public:
    explicit BlendGroupFilterFrame(QWidget *parent = nullptr);
    ~BlendGroupFilterFrame() override;

    void setCloseTagFrame(AICloseTagScrollFrame *tagRow);
    void showParticularTagInfo(_DataSetTagInfo_ tagInfo);

    // Upper bounds for tags per parent at the two lower levels. As static constexpr members they
    // can be used without an instance.
    static constexpr int kClassifyLimit = 16;
    static constexpr int kBasicLimit = 1000;

private slots:
    void onSelectedBlendTags();
    void setSelectBlendTags(AIMultiLabelWidget *targetFrame);
    void searchTextChanged_Blend(QString fliterText);
    void resetRightGridLayout(QModelIndex parIndex);
    void onSelectClassiFyTags();
    void setSelectClassiFyTags(AIMultiLabelWidget *targetFrame);
    void setBlendTagClicked(AIMultiLabelWidget *targetFrame);
    void searchTextChanged_Classify(QString fliterText);
    void onBasicTagClicked();
    void onBasicTagSelected();
    // Overloads the slot without arguments, so a connect by member pointer must pick one of the
    // two with qOverload or a cast.
    void onBasicTagClicked(QModelIndex BlendIndex, QModelIndex ClassifyIndex, MultipleTagsLabel *targetFrame);
    void searchTextChanged_Basic(QString fliterText);
    void resetAllSelectState();
    void resetAllMarkState();
    void resetRightSelectState(QModelIndex parIndex);
    void UpdateBasicTagsLayout(QModelIndex parindex);
    void UpdateClassiFyTagsLayout(QModelIndex parIndex);
    void resetMiddleGridLayout(QModelIndex parIndex);
    void showBlendDefaultpic();
    void showClassifyDefaultpic();
    void showBasicDefaultpic();
    void updateCurviewPortDefault();
    QModelIndex selectedBlendIndex();
    QModelIndex selectedClassifyIndex(QModelIndex BlendIndex);
    QModelIndex selectedBasicIndex(QModelIndex classifyIndex);

private:
    // The widgets of one column, kept together so that the same code can serve all three. The
    // pointers are null until a column has been made.
    struct Column
    {
        QFrame *frame = nullptr;
        QLabel *title = nullptr;
        Lumafold::CSearchLine *searchLine = nullptr;
        AIMultipleShowFrame *chips = nullptr;
    };

    void setupUi();
    Column makeColumn(const QString &frameName, const QString &frameStyle, const QString &titleName,
                      const QString &title, const QString &lineName, const QString &chipsName, int index);
    void initWidget();
    bool buildTagModel(std::vector<_BlendOfBlendTag_> tags, QStandardItemModel *model);
    void createTagFrames();
    void createBasicLabels(const QModelIndex &classify);
    void addBlendLabel(const QModelIndex &row);
    void removeBlendLabel(const QModelIndex &row);
    void addPathLabel(const QModelIndex &row);
    void removePathLabel(const QModelIndex &row);
    void removeRowLabel(const QModelIndex &row, int nameRole, int idRole);
    void onBlendLabelClosed(QVariant value);
    void onPathLabelClosed(QVariant value);
    void showDefault(TagPopDefaultWidget *hint, Lumafold::CSearchLine *line, int width);
    // Chip appears in no parameter and cannot be deduced, so a call must name it, as in
    // search<MultipleTagsLabel>(...). The member pointer lets one search body show the empty state
    // of whichever column it serves.
    template <typename Chip>
    void search(const QModelIndex &parent, int frameRole, int idRole, const QString &text,
                void (BlendGroupFilterFrame::*showEmpty)(), TagPopDefaultWidget *hint);

    Column m_left;
    Column m_middle;
    Column m_right;
    QStandardItemModelEx *m_privateModel = nullptr;
    QString m_curBlendTagID;
    QString m_curClassifyTagID;
    QString m_curBasicTagID;
    TagPopDefaultWidget *m_blendDefaultWidget = nullptr;
    TagPopDefaultWidget *m_classifyDefaultWidget = nullptr;
    TagPopDefaultWidget *m_basicDefaultWidget = nullptr;
    AICloseTagScrollFrame *m_closeTagFrame = nullptr;
};
