#pragma once

// The client's one large viewer: a frameless window that shows one item of a
// list at a time, large, with its marks, a side panel (tags, "暂无目标" or
// check results), a strip of numbered thumbnails and buttons to step.
//
// Two kinds of list:
//  - the pictures or videos of one page of a data set: showPicture(), then
//    setPageInfo() when the opener pages its list;
//  - the local pictures of a running model check: clearPicMarkMap(),
//    setPicMarkMap(), showCheckResults(), then setPicMarkInfo() per result.
// Openers fetch it from CDataCenter::getBigPicViewer(), call show() and
// raise(), then open it. Closing only hides it.

#include "media-viewer/CheckResultTypes.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"
#include "VideoDefine.h"

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QTime>
#include <QVector>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPlayVideoCheckWidget;
class CPlayVideoLabelWidget;
class CPlayVideoNoMarkWidget;
class CShowPictureWidget;
class QLabel;
class QStackedWidget;
class QStandardItemModel;
namespace Lumafold {
class CIconPushButton;
}
namespace ShareWidget {
class PCFilePreviewWidget;
}

class CPlayVideoWidget : public QWidget
{
    Q_OBJECT
public:
    enum ViewKind { CheckPictures = 1, DataSetItems = 2 };
    enum SidePage { TagPage = 0, NoTargetPage = 1, CheckResultPage = 2 };
    static constexpr int kMaxVideoTagNames = 64;

    // Asks for a folder: parent, caption, start folder; empty when cancelled.
    using FolderChooser = std::function<QString(QWidget *, const QString &, const QString &)>;

    explicit CPlayVideoWidget(QWidget *parent = nullptr);
    ~CPlayVideoWidget() override;

    // Brings the viewer up over the client: centred on `client`'s window
    // when it was hidden (on the active window, else the screen, without
    // one), raised, and runs `fill`, which opens the items, under the wait
    // cursor: decoding the first picture takes a moment.
    void openOver(QWidget *client, const std::function<void()> &fill);
    // Opens on a data set's items; index is 1-based within the list.
    void showPicture(_DataSetVerInfo_ dataSet, int index, const QList<_DownloadPicInfo_> &pictures);
    // Page size and 0-based page of the opener's list (after showPicture).
    void setPageInfo(int pageSize, int pageNumber);
    // Shows the item at a 0-based index of the open list.
    void setVideoWidget(int index);

    void clearPicMarkMap();
    void setPicMarkMap(const std::map<std::string, std::vector<CheckResInfo>> &results);
    // Opens on the pictures of a model check; index is 0-based.
    void showCheckResults(int index, const std::vector<std::string> &paths);
    void setPicMarkInfo(std::string path, const std::vector<CheckResInfo> &targets);
    void fillCheckResult(const std::vector<CheckResInfo> &targets);
    void initCheckResultTable();
    static void targetTagText(const CheckResInfo &target, QString &text);

    void skipToMark();
    static QTime msToTime(int milliseconds);

    // Replaces the folder dialog of a picture download (tests script it).
    void setFolderChooser(FolderChooser chooser);

    int currentIndex() const { return m_current; }
    int itemCount() const { return m_count; }
    int viewKind() const { return m_viewKind; }
    CShowPictureWidget *display() const { return m_display; }
    CPlayVideoLabelWidget *tagPanel() const { return m_labelPanel; }
    CPlayVideoCheckWidget *checkPanel() const { return m_checkPanel; }
    QStackedWidget *sidePanel() const { return m_stack; }
    ShareWidget::PCFilePreviewWidget *strip() const { return m_strip; }
    QStandardItemModel *checkModel() const { return m_checkModel; }
    QLabel *nameLabel() const { return m_nameLabel; }

signals:
    void sigSkipToMarkWidget(int picIndex);

public slots:
    void SlotTitleMin();
    void SlotTitleMax();
    void SlotTitleClose();
    void SlotShowAppointIndexPicture(int preIndex, int curindex);
    void SlotPrePic();
    void SlotNextPic();
    void SlotSlectLabelIndex(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void SlotShowTextChange(int iState);
    void SlotSelectCheckResult(QModelIndex index);
    void SlotDownloadPic();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct ThumbnailFeed;
    struct ThumbnailJob;

    void buildForm();
    void initUi();
    void layOutSidePanel(int kind);
    void showVideoItem(int index);
    void showPictureItem(int index);
    void showCheckPicture(int index);
    void resetCheckTable();
    // Starts the thumbnail job of this opening on the global pool.
    void startThumbnails();
    // Runs on a pool thread with its own copies; hands the strip its paths
    // and durations only while its opening is still the latest.
    static void loadThumbnails(const std::shared_ptr<ThumbnailFeed> &feed, const ThumbnailJob &job);

    _DataSetVerInfo_ m_dataSet;
    QList<_DownloadPicInfo_> m_pictures;
    std::vector<_VideoInfo_> m_videos;
    std::vector<std::string> m_checkPictures;
    std::map<std::string, std::vector<CheckResInfo>> m_checkResults;
    int m_count = 0;
    int m_current = -1;
    int m_viewKind = DataSetItems;
    bool m_showText = true;
    int m_pageSize = -1;
    int m_pageNumber = -1;
    std::map<int, _SingleFrameMark_> m_frameMarks;
    bool m_dragging = false;
    QPoint m_lastPos;
    QStandardItemModel *m_checkModel = nullptr;
    FolderChooser m_chooseFolder;
    std::shared_ptr<ThumbnailFeed> m_feed;

    QLabel *m_nameLabel = nullptr;
    Lumafold::CIconPushButton *m_minBtn = nullptr;
    Lumafold::CIconPushButton *m_maxBtn = nullptr;
    Lumafold::CIconPushButton *m_closeBtn = nullptr;
    Lumafold::CIconPushButton *m_preBtn = nullptr;
    Lumafold::CIconPushButton *m_nextBtn = nullptr;
    CShowPictureWidget *m_display = nullptr;
    QStackedWidget *m_stack = nullptr;
    CPlayVideoLabelWidget *m_labelPanel = nullptr;
    CPlayVideoNoMarkWidget *m_noMarkPanel = nullptr;
    CPlayVideoCheckWidget *m_checkPanel = nullptr;
    ShareWidget::PCFilePreviewWidget *m_strip = nullptr;
};
