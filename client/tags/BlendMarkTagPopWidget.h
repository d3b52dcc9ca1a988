/*
 * Keeps a tree model and three columns of chips in step: a row holds its tag's ids, its names and
 * a pointer to its chip, and the per-column widgets sit in arrays indexed by Level. The slots for
 * adding, renaming, pinning and deleting come in threes and pass their Level on to one shared
 * method, such as addTag or renameTag. renameTag, moveToFront and confirmDelete learn their chip
 * from sender(), so they work only when a chip's signal started them. The way back from a chip to
 * its row runs through findChipIndex, which leaves its answer in m_foundIndex.
 */
#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"
#include "tags/AIBlendTips.h"

#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <functional>

class ChildTagFrame;
class QFrame;
class QLabel;
class QScrollBar;
class QSpacerItem;
class QStandardItem;
class QStandardItemModel;
class QStandardItemModelEx;
class QVBoxLayout;
class TagPopDefaultWidget;

namespace Lumafold {
class CIconPushButton;
class CLabel;
class CModalTipDialog;
class CMultipleLabelWidget;
class CNomalMessage;
class CPartAlertMsg;
class CPrimaryButton;
class CPushButton;
class CScrollArea;
class CSearchLine;
}

// The tag manager of mixed data sets: detection tags, their first-level tags
// and those tags' second-level tags in three columns of chips. In manage mode
// (1) tags are created, renamed, pinned and deleted on the platform at once;
// in choose mode (2) one detection tag and paths below it are chosen for a
// mark box and confirmed as one mark label.
class BlendMarkTagPopWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BlendMarkTagPopWidget(QWidget *parent = nullptr);
    ~BlendMarkTagPopWidget() override;

    void showParticularTagInfo(int setID, _DataSetTagInfo_ tagInfo, int mode);
    void showParMarkedTagInfo(int setID, _MarkLabel_ markInfo, _DataSetTagInfo_ tagInfo);

    QStandardItemModelEx *model() const { return m_privateModel; }
    int showMode() const { return m_showMode; }

    // Most rows the first column takes. addTag stops once the count has reached the limit, so with
    // 63 tags a 64th is still created and with 64 nothing is sent.
    static constexpr int kBlendLimit = 64;
    // Counted per parent, not over the whole set: two detection tags can hold 16 first-level tags
    // each. kBasicLimit counts the same way, below one first-level tag.
    static constexpr int kClassifyLimit = 16;
    static constexpr int kBasicLimit = 1000;

public slots:
    void slotsConfirmBtnClicked();

signals:
    void signalsSelectPictureTag(_MarkLabel_ markInfo);
    void setconfirmBtnEnabled(bool IsEnabled);
    void closeDialog();
    void UpdateScrollBar(QScrollBar *VScrollBar);
    // The reference is to a local string of moveToFront, so a receiver that needs the id later
    // must copy it. It is emitted before the row moves, while the model still has the old order.
    void onTagOrderChanged(QString &qstrTagID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The first level's search line takes the keyboard as the pop-up shows:
    // the first keys land there, and an Enter creates or searches.
    void showEvent(QShowEvent *event) override;
    // Enter and Return end here: on a search line they create a tag, and
    // the dialog around the pop-up must not take them as its own answer.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slotSelectedBlendTags();
    void slotsBlendTagClicked();
    void slotsConfirDelBlendTag();
    void searchTextChanged_Blend(QString fliterText);
    void slotSelectClassiFyTags();
    void slotsClassifyTagClicked();
    void slotsConfirDelClassiFyTag();
    void searchTextChanged_Classify(QString fliterText);
    void slotSelectBasicTags();
    void slotsBasicTagClicked();
    void slotsConfirDelBasicTag();
    void searchTextChanged_Basic(QString fliterText);

    void searchLineAddBtnClicked_Blend();
    void searchLineAddBtnClicked_Classify();
    void searchLineAddBtnClicked_Basic();
    void slotsModifyBlendTags(const QString &name, bool IsFocusOut);
    void slotsModifyClasifyTags(const QString &name, bool IsFocusOut);
    void slotaModifyBasicTags(const QString &name, bool IsFocusOut);
    void onBlendTagToFront();
    void onClassifyToFront();
    void onBasicTagToFront();
    void UpdateScrollAreaToBottom(QScrollBar *VScrollBar);

    void onPathLabelClosed(int labelId);
    void onBlendLabelClosed(int labelId);

private:
    // The values double as indexes into the three-element arrays below and into the role tables
    // used for ids, names and chips. Reordering them would pair columns with the wrong data.
    enum Level { Blend, Classify, Basic };

    void setupUi();
    void initWidget();
    bool buildTagModel(const std::vector<_BlendOfBlendTag_> &list, QStandardItemModel *model);
    void createTagFrames();
    void createChildChips(QStandardItem *parent, Level level);
    ChildTagFrame *newChip(Level level, const QString &name);
    void applyShowMode(int mode);
    void applyChipMode(ChildTagFrame *chip, int mode);

    void layoutClassifyTags(const QModelIndex &blendIndex);
    void layoutBasicTags(const QModelIndex &classifyIndex);
    void layoutChildTags(const QModelIndex &parentIndex, Level level, int stretch);
    void hideBasicTagFrames(const QModelIndex &blendIndex);
    void UpdateBasicTagsLayout(const QModelIndex &parindex);
    void refreshColumnStates();
    void showDefault(Level level);
    void hideDefault(Level level);
    void checkEmptyClassifyTags(const QModelIndex &blendIndex);
    void showAlertMsg(const QString &text);
    void hideAlertMsg();

    QModelIndex findSelectedBlendIndex() const;
    QModelIndex findSelectedClassifyIndex(const QModelIndex &blendIndex) const;
    QModelIndex findSelectedBasicIndex(const QModelIndex &classifyIndex) const;

    void onSelectBlendTags(ChildTagFrame *targetFrame);
    void onSelectClassiFyTags(ChildTagFrame *targetFrame);
    void onBasicTagClicked(const QModelIndex &BlendIndex, const QModelIndex &ClassifyIndex,
                           ChildTagFrame *targetFrame);
    void resetCurrentPath();
    void clearAllChosen();
    void addPathLabel(const QModelIndex &basicIndex);
    void removeLabelOf(ChildTagFrame *chip);
    void addBlendLabel(const QModelIndex &blendIndex);
    void addChosenLabel(const QString &text, ChildTagFrame *chip);
    bool isChosenLabelName(const QString &name) const;
    void fitChosenLabelsWidth();
    void applyMarkedTagInfo(const _MarkLabel_ &markInfo);

    void addTag(Level level, const QString &name);
    void renameTag(Level level, const QString &name, bool IsFocusOut);
    void moveToFront(Level level);
    // Empties and refills the layout, so whatever else the layout held besides chips is dropped
    // from it.
    void moveChipToFront(QVBoxLayout *layout, ChildTagFrame *chip);
    void confirmDelete(Level level);
    void slotsDeleteBlendTags(ChildTagFrame *chip);
    void slotsDeleteClassiFyTags(ChildTagFrame *chip);
    void slotsDeleteBasicTags(ChildTagFrame *chip);
    // Takes the chip out of its layout and out of m_labelChipMap, but leaves its model row alone.
    // The caller removes the row afterwards, since the row is where the pointers to the chips
    // below are read from.
    void destroyChip(ChildTagFrame *chip);
    void reportDeleteFailure(const char *function, const QString &tagName, const std::string &error);

    // Has a side effect besides its answer: on a match it writes the item's index to m_foundIndex.
    bool matchChipItem(QStandardItem *item, ChildTagFrame *chip, AIBlendTips::AITipsRole role);
    // Leaves m_foundIndex as it was when no row matches. Callers therefore reset it first, or they
    // would act on the row of an earlier search.
    void findChipIndex(ChildTagFrame *chip, AIBlendTips::AITipsRole role);
    ChildTagFrame *takeClosedLabelChip(int labelId, AIBlendTips::AITipsRole frameRole);
    void showModalTip(const QString &text);
    void showToast(const QString &text);

    Lumafold::CSearchLine *searchLine(Level level) const;
    QVBoxLayout *chipLayout(Level level) const;

    // Form
    Lumafold::CLabel *m_titleLabel = nullptr;
    QFrame *m_titleTipFrame = nullptr;
    Lumafold::CIconPushButton *m_closeBtn = nullptr;
    QSpacerItem *m_titleSpacer = nullptr;
    QSpacerItem *m_columnsSpacer = nullptr;
    QFrame *m_multiLabelFrame = nullptr;
    Lumafold::CScrollArea *m_multiLabelScrollArea = nullptr;
    Lumafold::CMultipleLabelWidget *m_multiLabelWidget = nullptr;
    QFrame *m_contentFrame = nullptr;
    QFrame *m_columnFrame[3] = {};
    Lumafold::CSearchLine *m_searchLine[3] = {};
    Lumafold::CScrollArea *m_scrollArea[3] = {};
    QWidget *m_scrollContents[3] = {};
    QVBoxLayout *m_chipLayout[3] = {};
    QFrame *m_bottomFrame = nullptr;
    Lumafold::CPrimaryButton *m_confirmBtn = nullptr;
    Lumafold::CPushButton *m_cancelBtn = nullptr;

    QStandardItemModelEx *m_privateModel = nullptr;
    _DataSetVerInfo_ m_curSetInfo;
    // Id of the current detection tag. Deleting that tag clears it together with
    // m_curClassifyTagID, as the first-level tag goes with its parent.
    QString m_curBlendTagID;
    QString m_curClassifyTagID;
    // Result slot of findChipIndex. It is a plain index, not a persistent one, so it must be used
    // before rows are inserted or removed.
    QModelIndex m_foundIndex;
    // Rebuilt for every delete question. The previous dialog stays until the next question
    // replaces it or this widget, its parent, is destroyed.
    Lumafold::CModalTipDialog *m_delConfirmDialog = nullptr;
    Lumafold::CNomalMessage *m_toastMsg = nullptr;
    TagPopDefaultWidget *m_defaultWidget[3] = {};
    Lumafold::CPartAlertMsg *m_alertMsg = nullptr;
    // Label id to the chip it stands for. destroyChip drops the entry of a chip it removes, so
    // that closing a label later does not reach a deleted chip.
    QMap<int, ChildTagFrame *> m_labelChipMap;
    int m_labelIdSeq = 0;
    int m_showMode = 1;
};
