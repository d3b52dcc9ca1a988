#pragma once

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <vector>

class OCRDirectionFrame;
class QImage;

namespace Ui {
class QCRDirectionChooseWidget;
}

// The question the picture marking page asks about a marked text region of
// an OCR data set: which of four orientations shows the text upright, and
// what the text says. Confirming reports the chosen picture's code and the
// text exactly as typed.
class QCRDirectionChooseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QCRDirectionChooseWidget(QWidget *parent = nullptr);
    ~QCRDirectionChooseWidget() override;

    // Acts only on exactly four pictures; they stay the caller's.
    void setCandidates(QList<QImage *> images, std::vector<int> codes, QString text);
    // The name the marking page uses.
    void initChoices(QList<QImage *> images, std::vector<int> codes, QString text)
    {
        setCandidates(std::move(images), std::move(codes), std::move(text));
    }

    int chosenCode() const { return m_chosenCode; }
    QString text() const { return m_text; }
    QList<OCRDirectionFrame *> frames() const { return m_frames; }

signals:
    void particularImageSelected(int Index, QString strText);
    void signalConfirmBtnEnabled(bool enabled);
    void closeDialog();

public slots:
    void selectedTypeChanged();
    void ontextChanged(QString str);
    void slotsConfirmBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The text is what the user types: it takes the keyboard when shown.
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::QCRDirectionChooseWidget> m_ui;
    QList<OCRDirectionFrame *> m_frames;
    std::vector<int> m_codes;
    QString m_text;
    int m_chosenCode = -1;
};
