#pragma once

#include "DataSetDefine.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <vector>

class ChildTagFrame;
class QFrame;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class TagPopDefaultWidget;

namespace Lumafold {
class CIconPushButton;
class CLabel;
class CModalTipDialog;
class CNomalMessage;
class CScrollArea;
class CSearchLine;
}

// What the picture and the video tag choosers share: a flat list of tag chips
// under a search line that filters them and creates a tag from its text. Every
// change of a tag goes to the platform at once; the chooser stores nothing but
// the chips of its one data set. The two choosers differ in how a pick is
// confirmed and reported, which buttons a chip offers, and when a tag typed
// into the search line reaches the platform; they say so through the virtual
// hooks below.
class TagChooserBase : public QWidget
{
    Q_OBJECT

public:
    ~TagChooserBase() override;

    virtual void setTagEditable(bool editable);

    // The chips in the chooser's tag order, and the tag of each.
    QList<ChildTagFrame *> tagFrames() const;
    QList<_BasicTag_> tags() const;
    _BasicTag_ selectedTag() const { return m_stSelectedTag; }
    int popMode() const { return m_iPopMode; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    TagPopDefaultWidget *defaultWidget() const { return m_pDefaultWidget; }
    // The last toast shown, or null.
    Lumafold::CNomalMessage *message() const { return m_pMessage; }

    static constexpr int kTagLimit = 64;

signals:
    void CloseBtnClicked();
    void tagLocked(BasicTag particularBasicTag, bool IsLocked);
    void signalSearchText(QString text);
    void tagOrderChange(DataSetTagInfo TmpTag);

public slots:
    void onTagSelected();
    void onTagDeleted();
    void onTagAdd();
    void onTagAdd(QString text);
    void onEditorModified(QString qstrEditedName, bool IsFocusOut);
    void onConfirm();
    void onTagToFront();
    void onTagLocked(bool IsLocked);

protected:
    // Where the chip comes in the creation from the search line: the picture
    // chooser asks the platform first, the video chooser shows the chip first.
    enum class Variant { Picture, Video };
    // The log lines that carry a fixed line number.
    enum class LogPoint { LoadFailed, NewChipInEditor, NewChipFromSearch };

    TagChooserBase(Variant variant, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter and Return end here: in the search line they create a tag, and
    // the dialog around the chooser must not take them as its own.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Searching or making a tag is what the chooser opens for: its search
    // line takes the keyboard as it shows, so the first keys land there and
    // an Enter creates or searches instead of pressing a button.
    void showEvent(QShowEvent *event) override;

    // Hooks of the two choosers.
    virtual int logLine(LogPoint point) const = 0;
    virtual void setTagFrameMode(QObject *chip, int mode) = 0;
    virtual bool confirmsOnSelect() const = 0;
    virtual void emitTagSelected() = 0;

    // Loading in steps, so each chooser keeps its own order of set-up between
    // them: readDataSet fails with the log line and toast, fillTags makes the
    // chips (or shows the empty hint).
    bool readDataSet(long setId);
    void fillTags(const _DataSetTagInfo_ &tagInfo);
    void setPopMode(int mode);
    // The edit and delete buttons of the chips that exist now.
    void setChipsEditable(bool editable);

    void showTip(const QString &text);
    void updateAddState();

    // The body's outer layout and its parts, placed by each chooser's form.
    QGridLayout *outerLayout() const { return m_outerLayout; }
    QLayout *topBar() const;
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }

    _DataSetVerInfo_ m_stDataSetInfo;
    _BasicTag_ m_stSelectedTag;
    int m_iPopMode = 1;
    std::vector<_BasicTag_> m_vTagList;
    Lumafold::CNomalMessage *m_pMessage = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;

protected slots:
    void clearAllWidgets();

private slots:
    void searchLineBtnClicked();
    void clearSearch();
    void onSearch(QString fliterKey);
    void searchTextChanged(QString fliterKey);
    void removeNoTargetLabel(std::vector<BasicTag> &vTagList);

private:
    void initUi();
    ChildTagFrame *addTagFrame(const _BasicTag_ &tag, bool isFirst);
    // A new chip on top of the list: its pin button is not offered, the
    // former first chip's is.
    ChildTagFrame *newChipOnTop(const char *function, LogPoint point);
    void connectChip(ChildTagFrame *chip);
    // The chips show chip as the tag a confirmation now picks.
    void showPick(ChildTagFrame *chip);
    void removeTagFrame(QWidget *chip);
    // Removes the entry at index with its chip.
    void removeEntry(int index);
    void deleteTag(const _DataSetVerInfo_ &dataSet, _BasicTag_ tag);
    void collectTagOrder(_DataSetTagInfo_ &info) const;
    int indexOfChip(const QObject *chip) const;
    bool addAllowed() const;
    void logFailure(const char *function, LogPoint point, const char *format, ...);
    QString functionName(const char *function) const;

    const Variant m_variant;
    QList<QPair<ChildTagFrame *, _BasicTag_>> m_listTagFrame;
    Lumafold::CModalTipDialog *m_pDeleteDialog = nullptr;
    TagPopDefaultWidget *m_pDefaultWidget = nullptr;

    QGridLayout *m_outerLayout = nullptr;
    QLayout *m_topBar = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QVBoxLayout *m_chipLayout = nullptr;

protected:
    Lumafold::CLabel *m_titleLabel = nullptr;
    QFrame *m_titleTipFrame = nullptr;
    Lumafold::CIconPushButton *m_closeBtn = nullptr;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    QWidget *m_scrollContents = nullptr;
};
