#pragma once

#include <functional>

class QString;
class QUrl;
class QWidget;

// A web view that shows one local chart page. The chart cards talk to it
// through this interface only, so that the web engine is loaded from its
// plug-in when the first chart is drawn rather than with the client.
class IChartView
{
public:
    virtual ~IChartView() = default;

    // The view itself, a child of the parent it was made for; deleting it
    // deletes this object.
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    // Runs the script in the page without waiting for its result.
    virtual void runScript(const QString &script) = 0;
    // Called with the outcome of every finished load; an empty handler stops
    // the calls.
    virtual void setLoadFinishedHandler(std::function<void(bool)> handler) = 0;
    // Called when the view can no longer show its page (the engine's page
    // process ended); a later load starts it again. An empty handler stops
    // the calls.
    virtual void setFailureHandler(std::function<void()> handler) = 0;
};
