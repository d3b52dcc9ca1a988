/*
 * Takes over the Qt message handler from construction to destruction, when the earlier handler
 * comes back. The static Handle finds the live object through Current(), a single slot, so the
 * lifetimes of two catchers must not overlap.
 */
#pragma once

// Collects the Qt debug messages emitted while it lives, with the module
// that each message's context names.

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class DebugMessageCatcher
{
public:
    DebugMessageCatcher()
    {
        Current() = this;
        m_previous = qInstallMessageHandler(&DebugMessageCatcher::Handle);
    }
    ~DebugMessageCatcher()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }

    QStringList messages;
    QStringList modules;

    bool Saw(const QString& start) const
    {
        for (const QString& m : messages) {
            if (m.startsWith(start))
                return true;
        }
        return false;
    }

private:
    static DebugMessageCatcher*& Current()
    {
        static DebugMessageCatcher* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Messages of other types are dropped here, not passed on to the earlier handler.
        if (type != QtDebugMsg || !Current())
            return;
        Current()->messages.append(message);
        // Appends even when the context has no file, so modules and messages stay matched index
        // for index.
        Current()->modules.append(QString::fromUtf8(context.file ? context.file : ""));
    }

    QtMessageHandler m_previous = nullptr;
};
