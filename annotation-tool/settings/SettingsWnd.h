#pragma once

#include "SettingValues.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QScopedPointer>
#include <QString>

class CHotKeyEdit;
class PaletteWidget;
class QLabel;

namespace Ui {
class SettingsWnd;
}

// The settings dialog "全局设置": annotation options with the entity colours,
// and the hot keys. It edits its own copy of the settings, taken when it is
// built, and hands parts of it to the settings store when the user applies
// them.
class SettingsWnd : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsWnd(QWidget *parent = nullptr);
    ~SettingsWnd() override;

    // Puts the dialog's own copy into the controls; the caller then shows
    // the dialog (not modal).
    void ShowSettingsWnd();
    void SetCalibOptToUI(clsCalibOptionValues values);
    void SetHotKeysToUI(const clsHotKeyValues &hotKeys);
    void ApplyHotKeyCodes(const int codes[]);

signals:
    void Sig_UpdateHotKey();
    void Sig_UpdateFramesNum(int nCount);
    void Sig_UseSetting();

public slots:
    void On_OptSaveBtnClicked();
    bool On_ResetHotKey();
    bool On_ClearHotKey();
    void On_HotKeySaveBtnClicked();
    bool On_NewHotKey(CHotKeyEdit *pThis, int nNewKey, int nOldKey);
    void On_SearchEditTextChanged(QString strText);
    void On_SaveTimeTextChanged(QString strText);

private:
    void BuildEntityRows();
    bool MakeConnections();
    void HideUnofferedControls();
    // Puts the store's default (or empty) hot keys into the own copy and the
    // fields, then stores the fields.
    bool RefillHotKeys(bool (*fill)(clsHotKeyValues *));

    QScopedPointer<Ui::SettingsWnd> m_ui;
    clsAllSettingValues m_stSettingValues;
    QList<CHotKeyEdit *> m_lstHotKeyEdits; // by hot-key index; null where an action has no field
    QMap<QString, PaletteWidget *> m_mapPaletteWidgets;
    bool m_bConnected = false;
    // Beside the save interval: says when a typed interval was held to the
    // longest the save timer takes.
    QLabel *m_pSaveTimeHint = nullptr;
};
