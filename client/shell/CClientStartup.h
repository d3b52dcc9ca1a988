#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CHomePage;
class CLoginPage;
class CSingleInstance;
class QWidget;

// The client's start-up and its one way out.
//
// start() makes the program folder the working folder, starts the core,
// removes the spare updater folder, starts crash reports, loads Qt's own
// Chinese texts (file and colour choosers, standard buttons), sets the style,
// builds the home window (hidden), the login page (shown, centred) and the
// large viewer (hidden), and queues the version check unless the command
// line is the updater's restart ("1").
//
// The destructor is the shutdown path of every exit, the hand-over to the
// updater included: background work stopped, the core's tasks cancelled, the
// windows destroyed, the core finished. The single-instance lock belongs to
// the caller, which frees it after this object is gone.
class CClientStartup : public QObject
{
    Q_OBJECT
public:
    // `arguments`: the command line after the program name. `instance` may be
    // null (tests); the hand-over frees and, on failure, retakes it.
    CClientStartup(const QString &programFolder, const QStringList &arguments, CSingleInstance *instance,
                   QObject *parent = nullptr);
    ~CClientStartup() override;

    void start();
    // Loads Qt's own Chinese texts for the standard dialogs into the
    // application, for as long as owner lives; false when they are missing.
    static bool installQtTranslation(QObject *owner);

    CLoginPage *loginPage() const { return m_loginPage; }
    CHomePage *homePage() const { return m_homePage; }
    QWidget *bigPicViewer() const { return m_viewer; }

public slots:
    // A second start asked this client to come forward.
    void activate();
    // "下载并更新": start the updater and end the client, or stay and say why not.
    void handOverToUpdater();
    // The same, with a failure told over the window that asked.
    void handOverToUpdater(QWidget *asker);

signals:
    // The client should end with this code (the caller ends the event loop).
    void quitRequested(int exitCode);

private:
    void removeSpareUpdaterFolder();
    void reportUpdateFailure(QWidget *asker);
    void applyStyle();

    QString m_programFolder;
    QStringList m_arguments;
    CSingleInstance *m_instance = nullptr;
    CHomePage *m_homePage = nullptr;    // owned, top-level
    CLoginPage *m_loginPage = nullptr;  // owned, top-level
    QWidget *m_viewer = nullptr;        // owned, top-level
    bool m_started = false;
};
