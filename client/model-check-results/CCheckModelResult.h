#pragma once

#include "media-viewer/CheckResultTypes.h"

#include "ModelDefine.h"

#include <QStringList>
#include <QWidget>

#include "model-check-results/CheckFlowDialogs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class AILabel;
class CShowPictureWidget;
class MarkSideBar;
class QStandardItem;
class QStandardItemModel;
namespace Lumafold {
class CCheckBox;
class CIconTextPushButton;
class CLabel;
}
namespace ShareWidget {
class PCFilePreviewWidget;
}

// How a trained model judged local pictures: a strip of the pictures with a
// counter, the current picture with the found targets drawn over it, and
// beside it the list of targets with their confidences. The page starts the
// core's check of the pictures; their results arrive one by one through the
// check page. More pictures may join the running check, up to 200.
class CCheckModelResult : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 200;
    static constexpr qint64 kMaxPictureBytes = 4194304;  // 4 MiB

    using FileChooser = CheckFlowDialogs::FileChooser;

    explicit CCheckModelResult(QWidget *parent = nullptr);
    ~CCheckModelResult() override;

    void setPictureList(_ModelVerInfo_ &modelVer, QStringList &pictures);
    void addCheckResult(std::string picturePath, std::vector<CheckResInfo> results);
    void reloadPicture();

    // Checks one chosen picture: true accepted; false with a text refused;
    // false with an empty text when the file cannot be found, opened or
    // decoded (such a file is still submitted). Only the suffix test ignores
    // case; the file is read under the path as chosen.
    static bool checkPictureFile(std::string path, QString &errText);
    // "95.6%" for 956: a confidence in tenths of a percent.
    static QString confidenceText(double tenths);

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    int currentIndex() const { return m_curIndex; }
    const std::vector<std::string> &picturePaths() const { return m_picturePaths; }
    const std::map<std::string, std::vector<CheckResInfo>> &results() const { return m_results; }
    QStandardItemModel *resultModel() const { return m_resultModel; }
    QString counterText() const;
    bool isNoTargetShown() const;
    QString noTargetText() const;
    CShowPictureWidget *display() const { return m_display; }
    ShareWidget::PCFilePreviewWidget *strip() const { return m_strip; }
    Lumafold::CCheckBox *showTextBox() const { return m_showTextBox; }
    MarkSideBar *sideBar() const { return m_sideBar; }
    bool largeViewerOpened() const { return m_largeViewer; }

signals:
    void returnSelectPicWidget();

public slots:
    void SlotTextStateChange(int iState);
    void SlotCheckPicture();
    void SlotClearPicture();
    void SlotChangePictureIndex(int ipreIndex, int icurIndex);
    void SlotSelectCheckResult(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion);
    void SlotCatLargePic();
    void SlotCatPrePic();
    void SlotCatNextPic();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initPage();
    void showPictureResult(const std::vector<CheckResInfo> &results);
    void showNoTarget(bool show, const QString &text = QString());
    void updateCounter(int number);
    // Class lines of one entry; prepares a group row for an unnamed entry
    // whose classes name a type.
    QStringList classLines(const CheckResInfo &entry, int index, const QString &confidence,
                           QStandardItem *&group) const;
    void addGroupedRows(const CheckResInfo &entry, int index, const QString &confidence);
    void addPlainRows(const CheckResInfo &entry, int index, const QString &confidence);

    Lumafold::CLabel *m_countLabel = nullptr;
    Lumafold::CIconTextPushButton *m_uploadButton = nullptr;
    Lumafold::CIconTextPushButton *m_clearButton = nullptr;
    ShareWidget::PCFilePreviewWidget *m_strip = nullptr;
    Lumafold::CLabel *m_checkPictureLabel = nullptr;
    AILabel *m_tipsLabel = nullptr;
    Lumafold::CCheckBox *m_showTextBox = nullptr;
    CShowPictureWidget *m_display = nullptr;
    QWidget *m_markTagFrame = nullptr;
    MarkSideBar *m_sideBar = nullptr;

    Lumafold::CLabel *m_noTargetPicLabel = nullptr;
    Lumafold::CLabel *m_noTargetTextLabel = nullptr;
    QStandardItemModel *m_resultModel = nullptr;
    int m_curIndex = -1;
    std::vector<std::string> m_picturePaths;
    std::map<std::string, std::vector<CheckResInfo>> m_results;
    _ModelVerInfo_ m_modelVerInfo;
    bool m_largeViewer = false;
    FileChooser m_fileChooser;
};
