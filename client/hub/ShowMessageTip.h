#pragma once

#include "hub/singleton.h"

#include "CBaseDialog.h"
#include "CDialogWithBottom.h"

#include <QObject>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QUrl>

#include <string>

class QWidget;
class QCheckBox;


namespace Ui {
class NewGuidanceTipsWidget;
}

// Toasts over the main window, the one-time hint dialogs of the marking pages
// (each with "下次不再提示", kept per account by the core) and the dialog for an
// account that is not verified. GUI thread only.
class ShowMessageTip : public QObject, public singleton<ShowMessageTip>
{
    Q_OBJECT
    friend class singleton<ShowMessageTip>;

public:
    static constexpr int kToastWidth = 320;
    static constexpr int kToastHeight = 48;
    static constexpr int kToastTopOffset = 24;
    static constexpr int kShortToastMs = 700;  // states 0 and 3

    void setMainWidget(QWidget *widget);
    QWidget *getMainWidget() const;

    // State 0 success, 1 failure, 2 warning, 3 information. Nothing without a
    // main widget.
    void showMessage(int state, const QString &text);

    // Hints of the marking pages, shown once the account has not switched
    // them off and the current application type is theirs.
    void showOCRHintTip(QWidget *parent);
    void showBlendHintTip(QWidget *parent);
    void showManualMarkTypeHintTip(QWidget *parent);
    void showNewUserGuideTip(QWidget *parent);

    // Modal; the int is not used.
    void showUnverifiedUserTip(int, const QString &text);

    // The top-left corner of a toast over a main widget whose top-left corner
    // is at globalTopLeft.
    static QPoint toastPosition(const QPoint &globalTopLeft, int mainWidth);
    // The account page that "前往认证" opens, below the platform's address.
    static QUrl accountPageUrl(const QString &platformAddress);

    // The dialogs currently remembered (null when none or deleted since).
    Lumafold::CDialogWithBottom *hintDialog() const { return m_hintDialog.data(); }
    Lumafold::CBaseDialog *guideDialog() const { return m_guideDialog.data(); }

    static const char *const kOcrHintKey;
    static const char *const kBlendHintKey;
    static const char *const kManualMarkTypeHintKey;
    static const char *const kNewUserGuideKey;

signals:
    // "立刻查看" in the new-user guide: true when "下次不再提示" is not ticked.
    void NextMarkGuideStep(bool IsChecked);

private:
    struct HintLayout;

    ShowMessageTip();
    ~ShowMessageTip() override;

    void showHint(QWidget *parent, const HintLayout &layout);
    static void connectDoNotShowAgain(QCheckBox *box, const std::string &key);

    QPointer<Lumafold::CDialogWithBottom> m_hintDialog;
    QPointer<Lumafold::CBaseDialog> m_guideDialog;
    QScopedPointer<Ui::NewGuidanceTipsWidget> m_guideForm;
    QPointer<QWidget> m_mainWidget;
};
