/*
 * Replaces Qt's process-wide message handler on construction and gathers each message's text in a
 * mutex-guarded static list, without passing it on to the earlier handler. The destructor
 * reinstalls that handler, then empties the list. Because the state is static, instances must not
 * overlap.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the Qt messages raised while it lives.
class MessageLog
{
public:
    MessageLog() { s_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog()
    {
        qInstallMessageHandler(s_previous);
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines.clear();
    }
    QStringList Lines() const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines << text;
    }
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};
