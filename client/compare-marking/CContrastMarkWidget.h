#pragma once

#include "mark-editing/MarkRecordTypes.h"

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class CContrastCutWidget;
class QPushButton;
namespace Lumafold {
class CModalTipDialog;
}
namespace Ui {
class CContrastMarkWidget;
}

// The marking area of one side of the comparison marking page: a tool strip
// with the delete-picture toggle, the picture pane and the save button. It
// holds the record of the picture it shows, whether its marks are unsaved and
// whether some picture of the page waits for deletion; while either holds in
// any area, the four leave-confirm flags of the data centre are set, so that
// the shell asks the page before leaving. It saves the marks of its picture as one line
// of pixel rectangles.
class CContrastMarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CContrastMarkWidget(QWidget *parent = nullptr);
    ~CContrastMarkWidget() override;

    // The marks as the platform stores them: "left top right bottom" in
    // pixels of a width x height picture, marks joined by ",".
    static std::string buildMarksText(const std::vector<_PicMark_> &marks, int width, int height);

    void setPicInfo(_DownloadPicInfo_ picInfo);
    void getMarkInfo(_DownloadPicInfo_ &picInfo);
    // Sends the marks of the shown picture; true when the platform took them.
    bool saveMark();
    void resetMark();
    void clearAllMark();
    bool isMarkChanged() const { return m_markChanged; }
    void setMarkChanged(bool changed);
    void setForeground(bool foreground);
    QPushButton *getSaveBtn() const;
    void setDataSetInfo(_DataSetVerInfo_ dataSet);
    void setSelectRect(_MarkRect_ rect);
    void setMousePos(MARK_POINT point);
    void clearSelectRect();

    _DownloadPicInfo_ picInfo() const { return m_picInfo; }
    CContrastCutWidget *pane() const;
    QPushButton *deleteButton() const;
    Lumafold::CModalTipDialog *saveFailedDialog() const;

public slots:
    void SlotSaveMark();
    void SlotMarkSuccess();
    void SlotDeleteAllMark();
    void SlotChangeMark();
    void SlotDeletePicture();
    void setExistDeletePic(bool IsEx);
    bool IsExistDeletePic() const { return m_deletePending; }

signals:
    void SignalPrePic();
    void SignalNextPic();
    void SignalSaveMarkSuccess();
    void SignalExistMark(bool exist);
    void SelectBGRect(_MarkRect_ rect);
    void MoveBGMousePos(MARK_POINT point);
    void SelectPGRect(_MarkRect_ rect);
    void MovePGMousePos(MARK_POINT point);
    void ClearBGMark();
    void signalDeleteStateChange(QString strPicID, bool bDelete);

private:
    void showDeleteState();
    void writeLeaveFlags();

    QScopedPointer<Ui::CContrastMarkWidget> m_ui;
    _DownloadPicInfo_ m_picInfo;
    bool m_markChanged = false;
    bool m_deletePending = false;
    QPointer<Lumafold::CModalTipDialog> m_saveFailedDialog;
};
