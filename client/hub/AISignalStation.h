#pragma once

#include "hub/DeletedTag.h"
#include "hub/singleton.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CMarkBaseWidget;
class QWindow;

// The client's process-wide relay between screens that do not know each other:
// the leave veto (Response signals while a confirm flag of CDataCenter is set,
// Process signals once the page lets the action go on), two jump relays, the
// marking pane that holds the keyboard, the tags the user deleted (for the
// screens that hold marks of their sets), and the toast for a finished data
// set export. GUI thread only.
class AISignalStation : public QObject, public singleton<AISignalStation>
{
    Q_OBJECT
    friend class singleton<AISignalStation>;

public:
    // Stores the pane that grabbed the keyboard; null clears it. The pane must
    // be a QWidget: it is held guarded, so a pane destroyed while stored is
    // simply forgotten. While a modal dialog blocks the pane's window the
    // stored pane holds no grab (a grab would take the dialog's keys: Escape,
    // Enter, typing), nor while another window of the client has the focus
    // (a dialog that is not modal); it grabs again when the last such dialog
    // closes or its window has the focus again, unless the client is locked.
    void setKeyboardOwner(CMarkBaseWidget *pane);
    CMarkBaseWidget *keyboardOwner() const;
    // Ask the stored pane to grab or release the keyboard; the pane stays
    // stored. A regrab while a modal dialog blocks the pane waits for its close.
    void regrabKeyboard();
    void releaseKeyboard();

    // Connects the core's export result to the toast when the core exists and
    // the connection is not made yet. The constructor calls it; start-up may
    // call it again after initCore.
    void connectCore();

signals:
    void showFullConstrastMarkWidget(bool IsFull);
    void showParticularset(int lsetID, QString setName);
    void signalsDataSetCrumbResponse(int Index);
    void signalContinueCrumbProcess(int Index);
    void signalExeCloseResopnse();
    void signalCloseEventProcess();
    void signalNavigationResponse(int preIndex, int Index);
    void signalNavigationProcess(int preIndex, int Index);
    void signalMainWidgetReturnResopnse();
    void signalMainWidgetReturnaiProcess();
    // The platform deleted the tag with its marks (CDataCenter emits it).
    void tagDeleted(const DeletedTag &tag);

public slots:
    void onFinishExportData(bool IsSucc, QString msg);

private slots:
    void onFocusWindowChanged(QWindow *focus);

protected:
    // Watches the stored pane for its window being blocked and unblocked by
    // a modal dialog.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AISignalStation();
    ~AISignalStation() override = default;

    CMarkBaseWidget *m_keyboardOwner = nullptr;
    QPointer<QObject> m_keyboardOwnerGuard;  // the pane as a QObject, to notice its destruction
    QPointer<QObject> m_connectedCore;
};
