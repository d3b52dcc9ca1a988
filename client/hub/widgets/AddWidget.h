#pragma once

#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class AddWidget;
}

// The name form of the client's name dialogs: a title with a red asterisk, a
// line edit for the name and an error line. The owning dialog enables its
// confirm button from signalConfirmBtnEnabled and reads the name with
// getTagName.
class AddWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AddWidget(QWidget *parent = nullptr);
    ~AddWidget() override;

    void setTitle(const QString &title);
    void setPlaceholder(const QString &text);
    // Letters, digits, "_" and CJK ideographs (U+4E00..U+9FA5), at most 20 or
    // 32 of them; each call replaces the previous rule.
    void setNameLimit20();
    void setNameLimit32();
    // The same rule with another maximum length.
    void setNameLimit(int maxLength = 20);
    void setTagName(const QString &name);
    QString getTagName() const;
    void showError(const QString &text);

    // The rule as stored: "^[a-z0-9A-Z_\x4e00-\x9fa5]{0,<maxLength>}".
    static QString namePattern(int maxLength);

signals:
    void signalConfirmBtnEnabled(bool enabled);

public slots:
    void ontextChanged(QString str);

protected:
    // The name is what the user came to type: it takes the keyboard.
    void showEvent(QShowEvent *event) override;

private:
    void emitConfirmEnabled();

    QScopedPointer<Ui::AddWidget> m_ui;
};
