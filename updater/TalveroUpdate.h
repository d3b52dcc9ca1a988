#pragma once

#include "UpdateTypes.h"

#include <QPoint>
#include <QWidget>

#include <memory>

class TalveroUpdateForm;
class VelmoraUpdate;
template <typename T>
class QFutureSynchronizer;

// The updater's one window: progress of the update run, the failure page
// with retry, download page and close, and, in builds made for preparing a
// release, the publishing and the comparison pages.
class TalveroUpdate : public QWidget
{
    Q_OBJECT

public:
    // The page a build starts on: its mode.
    enum StartMode
    {
        UpdateMode = 0,
        PublishMode = 2,
        CompareMode = 3
    };

    explicit TalveroUpdate(int startMode = UpdateMode, QWidget* parent = nullptr);
    ~TalveroUpdate() override;

    void initWindow();
    void setPage(int index);
    int currentPage() const;
    // In update mode: shows the progress page and starts a run as soon as
    // the login has ended.
    void startUpdate();
    // Starts a program detached, with one argument list; false on failure.
    bool mySystem(const QString& file, const QString& parameters, int showCommand);

    VelmoraUpdate* platformClient() const { return m_platform; }
    TalveroUpdateForm* form() const { return m_ui.get(); }
    // True while the login of the start runs.
    bool isConnecting() const { return m_connecting; }

public slots:
    void onUpdateProgress(update_result enState, int iFinishFileNum = -1, int iFileSum = -1,
                          QString strFileName = QString());
    void onCloseBtnClicked();
    void onTryBtnClicked();
    void onSekipToWebsites();
    void onUpdateFailed();
    void onSetUploadFileDirectory();
    void onUpLoadVersionFile();
    void onUploadFileResult(upload_file_result enState, QString strErrorMsg = QString());
    void onUploadVerInfoResult(upload_file_result enState, QString strErrorMsg = QString());
    void onCloseUpfileProcess();
    void onChooseOrgVerFilePath();
    void onChooseLatestFilePath();
    void onchooseResultOutputFilePath();
    void onVersionCompare();
    void onUploadVerCompareResult(upload_file_result enState, QString strErrorMsg = QString());

signals:
    // The login of the start has ended.
    void connected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window manager's close (Alt+F4) does what the page's own close
    // button does; the progress page has none, so there it does nothing.
    void closeEvent(QCloseEvent* event) override;

private:
    void onFileChooseToggled(bool checked);
    void connectPlatform();
    void restartClient();
    void showResultBox(upload_file_result enState, const QString& text, const QString& style);
    void showWarningBox(const QString& text);
    void showInfoBox(const QString& text);
    void showBox(bool warning, const QString& text);
    QString chooseFolder(const QString& caption);

    std::unique_ptr<TalveroUpdateForm> m_ui;
    // Work running beside the window; waited for before the window goes.
    std::unique_ptr<QFutureSynchronizer<void>> m_background;
    bool m_pressed = false;
    QPoint m_pressPos;
    QPoint m_windowPos;
    int m_currentPage = 0;
    int m_startMode = UpdateMode;
    VelmoraUpdate* m_platform = nullptr;
    bool m_connecting = false;
    bool m_runAfterConnect = false;
    // Set once a close button (or the window manager's close standing for
    // it) ends the program: that close goes through.
    bool m_closing = false;
};
