#pragma once

#include "media-viewer/CheckResultTypes.h"
#include "model-check-results/CheckVideoInfo.h"
#include "model-check-results/CheckWay.h"

#include "CheckDefine.h"
#include "ModelDefine.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <vector>

class AICrumb;
class AISignalStation;
class CCheckModelResult;
class CChechSetResultWidget;
class CEmptyCheckModel;
class CImageContrastCheckResult;
class CSelectModelCheckWidget;
class CUploadVideoProgressTips;
class CVideoCheckResult;
class CWaitCheckResultWidget;
class QStackedWidget;
class QTimer;
namespace Lumafold {
class CDialogWithBottom;
class CIconPushButton;
class CModalTipDialog;
}

// The checking area of a model kind's workspace: one stack holding every
// page of a model check. The start page picks model, version and check way;
// this page validates and hands the check material to the core, routes the
// core's results to the result pages and keeps the in-check state that makes
// leaving the area ask first.
class CCheckModel : public QWidget
{
    Q_OBJECT
public:
    // Fixed positions of the pages in the stack.
    enum Page
    {
        StartPage = 0,
        PictureResultPage = 1,
        NoModelPage = 2,
        VideoResultPage = 3,
        ContrastPage = 4,
        CheckSetResultPage = 5,
        WaitingPage = 6
    };

    static constexpr int kMaxPictures = 200;
    static constexpr int kMaxVideos = 20;
    static constexpr qint64 kMaxVideoBytes = 52428800;  // 50 MiB
    // One turn of the event loop routes at least this many results, more
    // while its time lasts; later ones wait for the next turn.
    static constexpr int kMinResultsPerSlice = 4;
    static constexpr qint64 kRoutingSliceMs = 5;

    explicit CCheckModel(QWidget *parent = nullptr);
    ~CCheckModel() override;

    // Entry points of the workspace.
    void resetToSelectPage();
    void selectModelVersion(long modelId, long versionId);
    void stopCheck();

    // The result text of one checked picture as targets, one parser per
    // model kind; each appends to `targets`. A text that is not JSON or of
    // another shape appends nothing.
    static void parseNormalResult(QString text, std::vector<CheckResInfo> &targets, int markType);
    static void parseMixedResult(QString text, std::vector<CheckResInfo> &targets, int markType);
    static void parseOcrResult(QString text, std::vector<CheckResInfo> &targets);
    static void parseMultiLabelResult(QString text, std::vector<CheckResInfo> &targets);
    // The targets of a picture result of that kind. A failed check (an empty
    // text, or a plain text such as "正在自动标注中") gives one entry that is
    // no target and carries the text to show ("校验失败" when empty).
    static std::vector<CheckResInfo> targetsOf(int modelType, int markType, const QString &text);

    // Validation of one chosen file: true accepted; false with a text
    // refused; false with an empty text not checkable (submitted anyway).
    static bool checkPictureFile(std::string path, QString &errText);
    static bool checkVideoFile(std::string path, QString &errText);

    bool isChecking() const { return m_bIsCheck; }
    int pendingResultCount() const { return static_cast<int>(m_pendingResults.size()); }
    int currentPage() const;
    QStringList crumbTexts() const;
    int checkCount() const { return m_iCheckCount; }
    int resultCount() const { return m_iResultCount; }
    CSelectModelCheckWidget *startPage() const { return m_startPage; }
    CCheckModelResult *pictureResultPage() const { return m_pictureResult; }
    CVideoCheckResult *videoResultPage() const { return m_videoResult; }
    CChechSetResultWidget *checkSetResultPage() const { return m_checkSetResult; }
    CImageContrastCheckResult *contrastPage() const { return m_contrastResult; }
    CWaitCheckResultWidget *waitingPage() const { return m_waitPage; }
    CEmptyCheckModel *noModelPage() const { return m_emptyPage; }
    Lumafold::CDialogWithBottom *uploadDialog() const;
    CUploadVideoProgressTips *uploadTips() const;
    const std::vector<CheckVideoInfo> &uploadedVideos() const { return m_vecCheckVideo; }
    AICrumb *crumb() const { return m_crumb; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }

signals:
    void skipToModelCreateWidget();

public slots:
    void SlotSelectCheckPic(QStringList strPicList);
    void SlotSelectCheckSet(int iCheckSetId);
    void SlotReturnSelectCheckPic();
    void SlotIsCheckModel(bool bIsCheck);
    void SlotCheckModelResult(CheckModelResult stCheckModelResult);
    void SlotUploadCheckVideoResult(CheckVideoUploadResult stCheckVideoUploadResult);
    void SlotCancelCheckModel();
    void SlotRetryCheckModel();
    void SlotClickCrumb(int iIndex);
    void slotCrumbReturnBtnClicked();
    void slotSelectedTypeChanged();
    void SlotNavigationResponse(int preIndex, int Index);
    void SlotMainWidgetReturnResopnse();
    void slotCancelUpload();
    void slotCloseUploadResult();

private:
    void buildForm();
    void initPage();
    void setCrumbList(const QStringList &titles);
    void backToStart();
    void showRefusal(const QString &title, const QString &text);
    // The question of a held-up leave; true on "确定".
    bool askLeave(bool warningPicture);
    void submitPictures(const QStringList &files);
    void submitVideos(const QStringList &files, bool waitForDialog);
    void openUploadProgress(bool waitForDialog);
    // Closes and frees the progress dialog after the running event handling,
    // so a dialog is never destroyed inside its own exec or its own signal.
    void discardUploadProgress();
    void resubmit();
    void startResultCount(int count);
    void routeResult(CheckModelResult stCheckModelResult);
    void openRoutingSlice();
    bool routingSliceLeft() const;
    void routePendingResults();

    _ModelVerInfo_ m_ModelVerInfo;
    int m_iCheckWay = CHECK_WAY_LOCAL_UPLOAD;
    bool m_bIsCheck = false;
    int m_iPreIndex = 1;
    int m_iIndex = 1;
    AISignalStation *m_pSignalStation = nullptr;
    int m_iCheckCount = 0;
    int m_iResultCount = 0;
    QPointer<Lumafold::CDialogWithBottom> m_pUploadDialog;
    QPointer<CUploadVideoProgressTips> m_pUploadTips;
    std::vector<CheckVideoUploadResult> m_vecUploadResult;
    QStringList m_strFileList;
    int m_iCheckSetId = -1;
    std::vector<CheckVideoInfo> m_vecCheckVideo;
    std::deque<CheckModelResult> m_pendingResults;
    QTimer *m_routingTurn = nullptr;  // fires on the next turn: closes the slice, routes what waits
    QElapsedTimer m_routingSliceClock;
    bool m_routingSliceOpen = false;
    int m_routedInSlice = 0;

    Lumafold::CIconPushButton *m_returnButton = nullptr;
    AICrumb *m_crumb = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    CSelectModelCheckWidget *m_startPage = nullptr;
    CCheckModelResult *m_pictureResult = nullptr;
    CEmptyCheckModel *m_emptyPage = nullptr;
    CVideoCheckResult *m_videoResult = nullptr;
    CImageContrastCheckResult *m_contrastResult = nullptr;
    CChechSetResultWidget *m_checkSetResult = nullptr;
    CWaitCheckResultWidget *m_waitPage = nullptr;
};
