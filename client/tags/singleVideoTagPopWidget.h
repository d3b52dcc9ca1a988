#pragma once

#include "tags/SelectTagType.h"
#include "tags/TagChooserBase.h"

namespace Lumafold {
class CCheckBox;
}
class AILabel;

// The video behaviour tag chooser: picks the tag of a new or an existing box,
// or manages the data set's tags. A click on a chip only marks it; "确定"
// confirms, reporting the box's behaviour id, whether the marker wants the
// box copied into the following marked frames, and how the tag was asked for.
class singleVideoTagPopWidget : public TagChooserBase
{
    Q_OBJECT

public:
    explicit singleVideoTagPopWidget(QWidget *parent = nullptr);

    void InitDtataSet(long setId, _DataSetTagInfo_ tagInfo, SelectTagType enSelectTagType, QString qstrTagID, int mode,
                      int BehaviorID);
    // Enables or disables the edit and delete buttons of the chips only.
    void setTagEditable(bool editable) override;

    int behaviorId() const { return m_iBehaviorID; }
    SelectTagType selectTagType() const { return m_enSelectTagType; }

signals:
    void tagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag, int BehaviorID, bool IsContinousApply,
                     SelectTagType enSelectTagType);

protected:
    int logLine(LogPoint point) const override;
    void setTagFrameMode(QObject *chip, int mode) override;
    bool confirmsOnSelect() const override { return false; }
    void emitTagSelected() override;

private:
    void setPopMode(int mode, SelectTagType type);
    void selectTagById(QString tagId);

    int m_iBehaviorID = -1;
    SelectTagType m_enSelectTagType = SELECT_TAG_NEW_BOX;
    Lumafold::CCheckBox *m_checkBox = nullptr;
    AILabel *m_checkBoxTip = nullptr;
};
