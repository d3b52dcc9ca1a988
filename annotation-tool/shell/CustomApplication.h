#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

#include <functional>

class HotKeyDispatcher;
class QEvent;

// The routing of CustomApplication::notify, before the normal delivery: key
// presses and releases to a "QWidgetWindow" go to the hot keys, a resize of
// one repaints (when a repaint is given). Nothing is consumed.
void RouteToolWindowEvent(HotKeyDispatcher *hotKeys, const std::function<void()> &repaint, QObject *receiver,
                          QEvent *event);

// The tool's application object. Every key press and key release addressed
// to one of the tool's top-level windows (their "QWidgetWindow") goes to the
// main window's hot keys first, and a resize of such a window repaints the
// canvas; then the event is delivered as usual, so nothing is swallowed.
// Saves the settings when it ends.
class CustomApplication : public QApplication
{
    Q_OBJECT
public:
    CustomApplication(int &argc, char **argv, const QString &applicationName);
    ~CustomApplication() override;

    // Key routing starts once the main window's hot keys are known.
    void SetHotKeyDispatcher(HotKeyDispatcher *dispatcher) { m_hotKeys = dispatcher; }
    // What a resize of a top-level window repaints (the canvas).
    void SetRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
    QString ApplicationName() const { return m_applicationName; }
    // Off for tests that make a tool application without its settings.
    void SetSaveSettingsOnExit(bool save) { m_saveSettings = save; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<HotKeyDispatcher> m_hotKeys;
    std::function<void()> m_repaint;
    QString m_applicationName;
    bool m_saveSettings = true;
};
