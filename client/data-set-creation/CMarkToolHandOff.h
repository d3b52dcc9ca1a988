#pragma once

#include "DataSetDefine.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QWidget;
namespace Lumafold {
class CModalTipDialog;
class CNomalMessage;
class CPathFrame;
}

// What the creation and marking pages share of the annotation tool: the
// refusal while the tool runs, the mark-shape dialog, configuring and
// starting the tool, taking the annotation file the tool reports when it
// ends, and handing that file to the core's upload pipeline.
//
// A reported path is taken only by the page that started the tool, and only
// while that page still works on the data set it started the tool for;
// clearing the page forgets the request, and so does the end of a run that
// left no annotation file. Other pages keep their path fields.
class CMarkToolHandOff : public QObject
{
    Q_OBJECT
public:
    // page: parent of the toasts and dialogs; pathFrame: the path field;
    // uploadError: the red label under it.
    CMarkToolHandOff(QWidget *page, Lumafold::CPathFrame *pathFrame, QLabel *uploadError);

    // Toasts sit with their top edge at the vertical centre of anchor,
    // centred on it; without an anchor at the page's centre, yOffset lower.
    void setToastAnchor(QWidget *anchor, int yOffset = 0);
    void showSuccess(const QString &text);
    void showFailure(const QString &text);
    // Who owns the toasts to come; null: the page. A toast leaves the screen
    // with its owner, so a page that makes way for another right after its
    // toast hands it to the area that shows both, where it is still read.
    void setToastOwner(QWidget *owner) { m_toastOwner = owner; }
    Lumafold::CNomalMessage *lastToast() const;

    // True when the running client is one of applicationTypes, the gate
    // each page puts in front of the tool and the upload.
    static bool workspaceIsOneOf(std::initializer_list<int> applicationTypes);

    // Step 1. True (after the refusal toast) while the tool runs.
    bool refuseWhileToolRuns();
    // Runs the mark-shape dialog preset to the data set's shape and stores
    // the chosen shape on the platform. False when the dialog was closed or
    // the platform refused the switch (then with the refusal toast): no
    // tool may start with a shape the data set does not have.
    bool chooseShape(const _DataSetVerInfo_ &dataSet, MARKTYPE &shape);
    // Writes the tool's configuration and starts the tool for the data set.
    // A refused configuration shows the core's text; a tool that does not
    // start shows startFailureText when it is not empty.
    bool configureAndStart(_DataSetTagInfo_ &tags, MARKTYPE shape, int dataSetId,
                           const QString &startFailureText = QString());
    // The page no longer waits for the tool's report.
    void forget() { m_waitingForDataSet = -1; }
    bool isWaiting() const { return m_waitingForDataSet >= 0; }

    // Steps 1 and 1b for the creation pages: refuses while the tool runs,
    // then, when the page allows it, reads the data set's fresh record, lets
    // fillTags build the tool's tags from it and starts the tool.
    bool startForFreshRecord(int dataSetId, bool pageAllows, MARKTYPE shape,
                             const std::function<void(const _DataSetVerInfo_ &, _DataSetTagInfo_ &)> &fillTags,
                             const QString &startFailureText = QString());
    // Detection and mixed workspaces ask for the shape first (see
    // chooseShape); the others start with the data set's own shape.
    void startWithChosenShape(const _DataSetVerInfo_ &dataSet, const std::function<void(MARKTYPE)> &start);

    // Step 2: the core's report. Fills the path field only for the request
    // this page made, and only once.
    void takeReportedPath(const QString &path, int pageDataSetId);

    // Step 3. False with "请选择标注文件" under the path field when it is
    // empty; else clears that label and gives the path.
    bool takePath(QString &path);
    // Hands the file to the core; a refusal shows the core's text.
    bool upload(const _DataSetVerInfo_ &dataSet, const QString &path);
    // Step 3 for the creation pages: takes the path, asks the page whether
    // it may upload now, hands the file over against the data set's fresh
    // record, then calls announce and shows the "已开始上传" dialog.
    bool uploadToFreshRecord(int dataSetId, const std::function<bool()> &pageAllows,
                             const std::function<void()> &announce);
    // The non-blocking "已开始上传" dialog.
    void showUploadStarted();
    Lumafold::CModalTipDialog *startedDialog() const;

    static const char *const kToolRunningText;
    static const char *const kShapeRefusedText;
    static const char *const kChooseFileText;

private:
    void showToast(int state, const QString &text);

    QWidget *m_page = nullptr;
    Lumafold::CPathFrame *m_pathFrame = nullptr;
    QLabel *m_uploadError = nullptr;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_toastOwner;
    int m_yOffset = 0;
    QPointer<Lumafold::CNomalMessage> m_toast;
    QPointer<Lumafold::CModalTipDialog> m_startedDialog;
    int m_waitingForDataSet = -1;
};
