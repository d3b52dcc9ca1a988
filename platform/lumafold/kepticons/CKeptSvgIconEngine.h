#pragma once

// SVG icons that keep what they rendered.
//
// Qt's SVG icon engine renders an icon anew at each request and keeps the
// result only in the application's pixmap cache. The client keeps that cache
// at 1 KB (its thumbnails set it so), so every button, combo arrow and style
// sheet image drawn from an SVG parsed and rendered its file again at each
// paint: a screen change spent up to a fifth of its time there. This engine wraps
// Qt's own (it renders exactly as before) and keeps each rendered size, mode
// and state with the icon itself.

#include <QHash>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QPixmap>
#include <QSize>

#include <memory>

namespace Lumafold {

class CKeptSvgIconEngine : public QIconEngine
{
public:
    explicit CKeptSvgIconEngine(QIconEngine *inner);
    ~CKeptSvgIconEngine() override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    bool read(QDataStream &in) override;
    bool write(QDataStream &out) const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QString iconName() const override;
    void virtual_hook(int id, void *data) override;

    // More kept renderings than an icon is ever shown in at once: beyond it
    // the icon is being drawn at ever new sizes, and starts afresh.
    static const int kKeptMost = 16;

private:
    void forget();

    std::unique_ptr<QIconEngine> m_inner;
    QHash<quint64, QPixmap> m_kept;
    QHash<quint64, QSize> m_keptSizes;
};

class CKeptSvgIconPlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QIconEngineFactoryInterface" FILE "kepticons.json")

public:
    QIconEngine *create(const QString &fileName = QString()) override;
};

} // namespace Lumafold
