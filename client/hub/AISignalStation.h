#pragma once

#include "hub/DeletedTag.h"
#include "hub/singleton.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CMarkBaseWidget;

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
    // simply forgotten.
    void setKeyboardOwner(CMarkBaseWidget *pane);
    CMarkBaseWidget *keyboardOwner() const;
    // Ask the stored pane to grab or release the keyboard; the pane stays stored.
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

private:
    AISignalStation();
    ~AISignalStation() override = default;

    CMarkBaseWidget *m_keyboardOwner = nullptr;
    QPointer<QObject> m_keyboardOwnerGuard;  // the pane as a QObject, to notice its destruction
    QPointer<QObject> m_connectedCore;
};
