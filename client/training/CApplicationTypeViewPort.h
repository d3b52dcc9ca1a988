#pragma once

#include <QMap>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class CCatModelDetailPopover;
class QFrame;
class QLabel;
class QSpacerItem;
class Ui_ApplicationTypeTipsUI;

namespace Lumafold {
class CCheckBox;
class CSearchComboBox;
}  // namespace Lumafold

// One row of the application-type chooser: a check box with the group's or
// target's name, and for a device target a combo of framework versions with
// an info icon whose pop-over tells which version fits which firmware.
class CApplicationTypeViewPort : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 32;
    static constexpr int kIndentWidth = 29;

    explicit CApplicationTypeViewPort(QWidget *parent = nullptr);
    ~CApplicationTypeViewPort() override;

    void setText(const QString &text);
    QString text() const;
    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);

    void addVersionItem(const QString &text, int version);
    void setVersionVisible(bool visible);
    bool isVersionVisible() const;
    void setIndent(bool indent);

    // Makes the version tips pop-over once, for the device series 3 or 5.
    void initVersionTips(int platformValue);

    Lumafold::CCheckBox *checkBox() const { return m_checkBox; }
    Lumafold::CSearchComboBox *versionCombo() const { return m_versionCombo; }
    QLabel *infoIcon() const { return m_infoIcon; }
    CCatModelDetailPopover *tipsPopover() const { return m_popover; }

    // The widget the tips float over: the training form holding the row
    // (marked with the property kTipsAnchorProperty), else the row's window.
    static constexpr const char *kTipsAnchorProperty = "applyTypeTipsAnchor";
    QWidget *tipsAnchor() const;

    // The two tip lines for a device series; empty for any other value.
    static QStringList versionTipTexts(int platformValue);

signals:
    void stateChanged(int state);
    void signalCheckBoxclicked(bool checked = false);
    void signalComBoxChanged(int VersionValue);

public slots:
    void onVersionCurrentTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTips();

    QSpacerItem *m_indent = nullptr;
    Lumafold::CCheckBox *m_checkBox = nullptr;
    QFrame *m_versionFrame = nullptr;
    Lumafold::CSearchComboBox *m_versionCombo = nullptr;
    QLabel *m_infoIcon = nullptr;
    QMap<QString, int> m_versions;
    CCatModelDetailPopover *m_popover = nullptr;
    QPointer<QWidget> m_anchor;
    QScopedPointer<Ui_ApplicationTypeTipsUI> m_tipsUi;
};
