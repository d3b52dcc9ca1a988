#pragma once

#include "DataSetDefine.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <string>

class ChildTagFrame;
class QFrame;
class QVBoxLayout;
class TagPopDefaultWidget;

namespace Lumafold {
class CIconPushButton;
class CLabel;
class CModalTipDialog;
class CMultipleLabelWidget;
class CNomalMessage;
class CPrimaryButton;
class CPushButton;
class CScrollArea;
class CSearchLine;
}

// The two-level tag dialog of the multi-label marking page: the first-level
// tags of a data set on the left, the second-level tags of the current
// first-level tag on the right. In tag choice (mode 2) the user chooses at
// most one second-level tag under each first-level tag, sees each choice as
// a closable "first/second" chip in the title area and confirms them as a
// map of first-level id to second-level id. In tag management (mode 1) the
// chips offer renaming and deleting. Both modes create tags from the search
// lines, which also filter the chips by a regular expression. Every change
// goes to the platform at once. GUI thread only.
class MultiClassfyTipsShowLayOut : public QWidget
{
    Q_OBJECT

public:
    struct BasicTagEntry
    {
        _BasicTag_ tag;
        ChildTagFrame *chip = nullptr;
    };
    struct ClassifyTagEntry
    {
        _BasicTag_ tag;
        ChildTagFrame *chip = nullptr;
        QList<BasicTagEntry> basicTags;
    };

    enum Mode { ModeManage = 1, ModeChoose = 2 };
    static constexpr int kClassifyLimit = 16;
    static constexpr int kBasicLimit = 1000;

    explicit MultiClassfyTipsShowLayOut(QWidget *parent = nullptr);
    ~MultiClassfyTipsShowLayOut() override;

    void initTagTree(long dataSetId, int mode);
    void initWithSelectedTags(long dataSetId, QMap<std::string, std::string> selectedMap, int mode);

    // For the page and for tests.
    int mode() const { return m_mode; }
    const QList<ClassifyTagEntry> &classifyEntries() const { return m_entries; }
    std::string currentClassifyId() const { return m_currentClassifyId; }
    QMap<int, ChildTagFrame *> titleChips() const { return m_titleChips; }
    Lumafold::CSearchLine *leftSearchLine() const { return m_leftSearchLine; }
    Lumafold::CSearchLine *rightSearchLine() const { return m_rightSearchLine; }
    Lumafold::CMultipleLabelWidget *multiLabelWidget() const { return m_multiLabelWidget; }
    TagPopDefaultWidget *leftHint() const { return m_leftHint; }
    TagPopDefaultWidget *rightHint() const { return m_rightHint; }
    Lumafold::CPrimaryButton *confirmButton() const { return m_confirmBtn; }
    Lumafold::CPushButton *cancelButton() const { return m_cancelBtn; }
    Lumafold::CIconPushButton *closeButton() const { return m_closeBtn; }
    Lumafold::CNomalMessage *toast() const;
    Lumafold::CModalTipDialog *deleteConfirmation() const;
    // The tip dialog last shown, while it exists.
    Lumafold::CModalTipDialog *lastTip() const;

signals:
    void signalsSelectPictureTag(QMap<std::string, std::string> selectedMap);
    void setconfirmBtnEnabled(bool IsEnabled);
    void closeDialog();

public slots:
    void slotsConfirmBtnClicked();
    void searchTextChanged_Classify(QString fliterText);
    void searchTextChanged_Basic(QString fliterText);
    void resetRightSelectState(ChildTagFrame *ClassifyFrame);
    void UpdateBasicTagsLayout(ChildTagFrame *ClassifyFrame);
    void resetRightGridLayout(ChildTagFrame *ClassifyFrame);
    void updateBasicBtn(ChildTagFrame *ClassifyFrame);
    void showMarkedTagsOnTitle(ChildTagFrame *BasicFrame);
    void DelMarkTagsOnTitle(ChildTagFrame *BasicFrame);
    void DelMarkTagsOnTitle(int Index);
    void updateMultiLabelScrollWidth();

    // Changes of the tag tree on the platform.
    void searchLineAddBtnClicked_Classify();
    void searchLineAddBtnClicked_Basic();
    void slotAddClassifyTags(QString TagName);
    void slotAddBasicTags(QString TagName);
    void slotsModifyClasifyTags(QString editedName, bool isFocusOut);
    void slotaModifyBasicTags(QString editedName, bool isFocusOut);
    void slotsDeleteClassiFyTags(ChildTagFrame *chip);
    void slotsDeleteBasicTags(ChildTagFrame *chip);
    void confirmDeleteClassifyTag();
    void confirmDeleteBasicTag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The first level's search line takes the keyboard as the pop-up shows:
    // the first keys land there, and an Enter creates or searches.
    void showEvent(QShowEvent *event) override;
    // Enter and Return end here: on a search line they create a tag, and
    // the dialog around the pop-up must not take them as its own answer.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onClassifyTagSelected();
    void onClassifyTagClicked();
    void onBasicTagSelected();
    void onBasicTagClicked();

private:
    void buildForm();
    void TransformStructure(const std::vector<_ClassifyOfBlendTag_> &classifyTags, QList<ClassifyTagEntry> &entries);
    void applySelectedTags(const QMap<std::string, std::string> &selectedMap);
    void setDialogMode(int mode);
    void setTagFrameMode(ChildTagFrame *chip, int mode);
    void selectClassifyTag(ChildTagFrame *chip);
    void updateSearchLineState();
    void showClassifyDefaultTip();
    void showBasicDefaultTip();
    void showHint(TagPopDefaultWidget *hint, Lumafold::CSearchLine *line, QWidget *over);
    void showTipDialog(const QString &text);
    void showToast(const QString &text);

    ChildTagFrame *newChip(QWidget *parent, const QString &name, bool classify);
    void deleteEntryChips(ClassifyTagEntry &entry);
    void deleteChip(ChildTagFrame *chip, QVBoxLayout *layout);
    int classifyIndexOf(const QObject *chip) const;
    int classifyIndexOfBasic(const QObject *basicChip) const;
    int currentClassifyIndex() const;
    int selectedClassifyIndex() const;
    int basicTagTotal() const;
    void filterChips(const QList<ChildTagFrame *> &chips, const QString &text, bool &anyShown) const;
    void confirmDelete(ChildTagFrame *chip, bool classify);

    _DataSetVerInfo_ m_dataSet;
    QList<ClassifyTagEntry> m_entries;
    int m_mode = ModeManage;
    std::string m_currentClassifyId;
    QMap<int, ChildTagFrame *> m_titleChips;
    int m_titleChipCounter = 0;
    TagPopDefaultWidget *m_leftHint = nullptr;
    TagPopDefaultWidget *m_rightHint = nullptr;
    QPointer<Lumafold::CNomalMessage> m_toast;
    QPointer<Lumafold::CModalTipDialog> m_deleteDialog;
    QPointer<Lumafold::CModalTipDialog> m_lastTip;

    // The form.
    Lumafold::CLabel *m_titleLabel = nullptr;
    Lumafold::CIconPushButton *m_closeBtn = nullptr;
    QFrame *m_titleTipFrame = nullptr;
    QFrame *m_multiLabelFrame = nullptr;
    Lumafold::CScrollArea *m_multiLabelScrollArea = nullptr;
    Lumafold::CMultipleLabelWidget *m_multiLabelWidget = nullptr;
    QFrame *m_contentFrame = nullptr;
    QFrame *m_leftFrame = nullptr;
    QFrame *m_rightFrame = nullptr;
    Lumafold::CSearchLine *m_leftSearchLine = nullptr;
    Lumafold::CSearchLine *m_rightSearchLine = nullptr;
    Lumafold::CScrollArea *m_leftScrollArea = nullptr;
    Lumafold::CScrollArea *m_rightScrollArea = nullptr;
    QWidget *m_leftContents = nullptr;
    QWidget *m_rightContents = nullptr;
    QVBoxLayout *m_addFirstTipsLayOut = nullptr;
    QVBoxLayout *m_addThirdTipsLayout = nullptr;
    QFrame *m_bottomFrame = nullptr;
    Lumafold::CPrimaryButton *m_confirmBtn = nullptr;
    Lumafold::CPushButton *m_cancelBtn = nullptr;
};
