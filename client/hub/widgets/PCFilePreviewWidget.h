#pragma once

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QScopedPointer>
#include <QString>
#include <QTime>
#include <QWidget>

class QModelIndex;
class QStandardItemModel;
class videoEmptyFrame;

namespace ShareWidget {

namespace Ui {
class PCFilePreviewWidget;
}
class PCFilePreviewDelegate;
class PCFilePreviewView;

// The horizontal strip of numbered thumbnails under a large picture or video.
// Items are numbered from 1; the screen gives a file path per number, one by
// one or as a map, and the strip decodes and scales the pictures itself (a
// map of 30 paths or more only for the visible window). It reports every
// change of the current item with signalCurPageChanged(previous, current).
//
// Any thread may call the public operations: a call from another thread is
// queued to the strip's own thread and runs there in call order, so the
// model and the pictures are only ever touched on the GUI thread. A row
// setter queued that way returns true; a row out of range is then ignored.
class PCFilePreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PCFilePreviewWidget(QWidget *parent = nullptr);
    ~PCFilePreviewWidget() override;

    void appendItems(int count);
    void addItem(const QString &path);
    void appendImage(const QString &path);
    void updateItemPath(const QString &path, int number);
    void setImagesMap(const QMap<int, QString> &paths);
    void clearItems();
    void setCurrentRow(int row);
    void setItemSize(int width, int height, int spacing);
    void setMaskColor(const QColor &colour);
    void setEmptyPixmap(const QPixmap &pixmap);
    void setFailedPixmap(const QPixmap &pixmap, const QString &path);
    void setShowStateIcons(bool show);
    bool setItemMarked(int row, bool marked);
    bool setItemAlarm(int row, bool alarm);
    bool setItemDeleteMark(int row, bool shown);
    void setFrameTime(const QTime &time, int number);
    void clearFrameTimes();
    void scrollToBeginning();
    void refresh();
    void setEmptyFrameVisible(bool visible);
    void setDarkMode(bool dark);

    // Names other screens use for the same operations.
    void clear() { clearItems(); }
    void clearFiles() { clearItems(); }
    void setItemCount(int count) { appendItems(count); }
    void addItems(int count) { appendItems(count); }
    void addFileItems(int count) { appendItems(count); }
    void setTotalCount(int count) { appendItems(count); }
    void appendFile(const QString &path) { addItem(path); }
    void addFile(const QString &path) { appendImage(path); }
    void addFilePath(const QString &path) { appendImage(path); }
    void addPicture(const QString &path) { appendImage(path); }
    void addThumbnail(const QString &path) { appendImage(path); }
    void appendItemPicture(const QString &path) { appendImage(path); }
    void setItemPicture(const QString &path, int number) { updateItemPath(path, number); }
    void setItemPictures(const QMap<int, QString> &paths) { setImagesMap(paths); }
    void setPlaceholders(const QMap<int, QString> &paths) { setImagesMap(paths); }
    void setCurrentIndex(int row) { setCurrentRow(row); }
    void setCurrentItem(int row) { setCurrentRow(row); }
    void setCurrentFile(int row) { setCurrentRow(row); }
    void setItemLayout(int width, int height, int spacing) { setItemSize(width, height, spacing); }
    void setDefaultPixmap(const QPixmap &pixmap) { setEmptyPixmap(pixmap); }
    void setLoadingPixmap(const QPixmap &pixmap) { setEmptyPixmap(pixmap); }
    void setFailPixmap(const QPixmap &pixmap, const QString &path) { setFailedPixmap(pixmap, path); }
    bool setItemWarned(int row, bool alarm) { return setItemAlarm(row, alarm); }
    bool setItemDeleted(int row, bool shown) { return setItemDeleteMark(row, shown); }
    void setBadgesVisible(bool show) { setShowStateIcons(show); }
    void setShowStateBadges(bool show) { setShowStateIcons(show); }
    void setShowMarkState(bool show) { setShowStateIcons(show); }
    void setDurationText(const QTime &time, int number) { setFrameTime(time, number); }
    void clearDurations() { clearFrameTimes(); }
    void scrollToStart() { scrollToBeginning(); }
    void refreshView() { refresh(); }
    // 1 is the dark look, anything else the light one.
    void setColorMode(int mode) { setDarkMode(mode == 1); }
    void showEmptyCover(bool visible) { setEmptyFrameVisible(visible); }

    int currentNumber() const { return m_currentNumber; }
    int rowCount() const;
    PCFilePreviewView *view() const { return m_view; }
    PCFilePreviewDelegate *delegate() const { return m_delegate; }
    QStandardItemModel *model() const { return m_model; }
    videoEmptyFrame *emptyFrame() const { return m_emptyFrame; }

signals:
    void signalCurPageChanged(int preIndex, int curindex);
    void ItemviewRangeChanged(int beginVal, int endVal);

public slots:
    void prevBtnClicked();
    void nextBtnClicked();
    void PrevPage();
    void NextPage();
    void onScrollBarValueChanged(int value);
    void onLoadNeedPicture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Queues f to the strip's thread when called from another one; true
    // when it did.
    template <typename F>
    bool queuedFromOtherThread(F &&f);
    void appendRow(int number);
    bool setRowRole(int row, int role, bool value);
    void onItemClicked(const QModelIndex &index, bool emitForZero);
    void loadVisibleRange();
    int firstVisibleNumber() const;
    int availableWidth() const;
    void turnPage(bool forward);
    void styleArrowButtons(bool dark);

    QScopedPointer<Ui::PCFilePreviewWidget> m_ui;
    PCFilePreviewView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    PCFilePreviewDelegate *m_delegate = nullptr;
    int m_step = 86;
    int m_currentNumber = 0;
    videoEmptyFrame *m_emptyFrame = nullptr;
};

} // namespace ShareWidget
