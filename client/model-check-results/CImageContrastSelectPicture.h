#pragma once

#include "media-viewer/CheckResultTypes.h"

#include "CheckDefine.h"
#include "ModelDefine.h"

#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CShowPictureWidget;
namespace ShareWidget {
class PCFilePreviewWidget;
}
namespace Ui {
class CImageContrastSelectPicture;
}

// One scene of an image-comparison check: one background picture compared
// with up to 200 foreground pictures. Every background/foreground pair goes
// to the core's check under the scene number; the difference regions that
// come back are drawn over the foreground picture shown, which the user
// pages through with a thumbnail strip and previous/next buttons.
//
// Pairs are sent once both sides are set. A full submission withdraws the
// scene's own pending pairs and adds all of them again, so other scenes'
// pairs keep their place in the core; foreground pictures added before a
// background exists wait for it.
class CImageContrastSelectPicture : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxForegroundPictures = 200;

    // Asks for pictures with the caption and filter; the file dialog by
    // default. An empty list when nothing was chosen.
    using FileChooser = std::function<QStringList(const QString &caption, const QString &filter)>;

    explicit CImageContrastSelectPicture(QWidget *parent = nullptr);
    ~CImageContrastSelectPicture() override;

    void setSceneNumber(int number) { m_sceneNumber = number; }
    int sceneNumber() const { return m_sceneNumber; }
    void setModelVersion(_ModelVerInfo_ version) { m_modelVersion = version; }

    // The regions of a comparison result JSON ("置信度95.5%" and four corners
    // as fractions of the picture); none for a text of another shape.
    static std::vector<ResultRegion> parseContrastResult(const std::string &resultJson);

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    const std::string &backgroundPath() const { return m_backgroundPath; }
    const std::vector<std::string> &foregroundPaths() const { return m_foregroundPaths; }
    const std::map<std::string, std::vector<ResultRegion>> &results() const { return m_results; }
    int currentForegroundIndex() const { return m_currentIndex; }
    CShowPictureWidget *backgroundView() const;
    CShowPictureWidget *foregroundView() const;
    ShareWidget::PCFilePreviewWidget *previewStrip() const;

signals:
    void SignalExistPGPicture(bool bExistPGPiture);
    void signalStartModelCheck();

public slots:
    void SlotUploadBGPicture();
    void SlotDropBGPicture(QStringList FilePathList);
    void SlotClickChangeBGPicture();
    void SlotUploadPGPicture();
    void SlotDropPGPicture(QStringList FilePathList);
    void SlotClickUploadPGPicture();
    void SlotClickClearPGPicture();
    void SlotChangePGPicture(int ipreindex, int icurindex);
    void SlotCatPrePic();
    void SlotCatNextPic();
    void SlotContrastCheckResult(ContrastCheckResult stContrastCheckResult);

private:
    void initPage();
    void resetPage();
    void showBackgroundView(bool shown);
    void showForegroundView(bool shown);
    void showResultRegions(const std::vector<ResultRegion> &regions);
    QStringList choosePictures();
    void setBackground(const QString &path);
    void setForegroundPictures(const QStringList &paths);
    _ContrastCheckPicture_ pairOf(const std::string &foreground) const;
    void submitAllPairs();

    QScopedPointer<Ui::CImageContrastSelectPicture> m_ui;
    std::string m_backgroundPath;
    std::vector<std::string> m_foregroundPaths;
    _ModelVerInfo_ m_modelVersion;
    std::map<std::string, std::vector<ResultRegion>> m_results;
    int m_currentIndex = -1;
    int m_sceneNumber = -1;
    FileChooser m_fileChooser;
};
