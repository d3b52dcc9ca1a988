#pragma once

#include "tags/TagChooserBase.h"

// The picture tag chooser: picks the tag of a new mark box (modes 2 and 3,
// where a click on a chip confirms at once) or manages the data set's
// detection tags (mode 1). A tag typed into the search line is created on the
// platform before its chip appears.
class singleTagPopWidget : public TagChooserBase
{
    Q_OBJECT

public:
    explicit singleTagPopWidget(QWidget *parent = nullptr);

    // Mode 1 manage, 2 pick, 3 pick and create.
    void InitDtataSet(long setId, _DataSetTagInfo_ tagInfo, int mode);

signals:
    void tagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag);

protected:
    int logLine(LogPoint point) const override;
    void setTagFrameMode(QObject *chip, int mode) override;
    bool confirmsOnSelect() const override { return m_iPopMode != 1; }
    void emitTagSelected() override;
};
