#pragma once

#include <QWidget>

class QGridLayout;

namespace Lumafold {
class CPopoverDialog;
class CShadowWidget;
}

// The gallery: every control of the library in sections, on one scrollable page.
class GalleryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget *parent = nullptr);

    // Saves the whole page (not only the visible part) as a picture.
    bool saveScreenshot(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *addSection(const QString &title, int row, int column, int columnSpan = 1);
    void buildButtons(QWidget *section);
    void buildBasics(QWidget *section);
    void buildLineEdits(QWidget *section);
    void buildChoices(QWidget *section);
    void buildMessages(QWidget *section);
    void buildShadows(QWidget *section);
    void buildDialogs(QWidget *section);
    void buildPaging(QWidget *section);
    void buildItemViews(QWidget *section);
    void buildComposites(QWidget *section);

    QWidget *m_page = nullptr;
    QGridLayout *m_grid = nullptr;
    Lumafold::CShadowWidget *m_windowShadow = nullptr;
    Lumafold::CPopoverDialog *m_popover = nullptr;
};
