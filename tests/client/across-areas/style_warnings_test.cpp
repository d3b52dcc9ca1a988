// The client's forms and style sheets load without a style warning: an
// unknown property or a colour Qt cannot read is a style that never applies.

#include "ClientTestSupport.h"

#include "eds/CEDSPrimaryWidget.h"
#include "media-viewer/CPlayVideoNoMarkWidget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QPushButton>
#include <QXmlStreamReader>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Collects the style sheet warnings Qt writes while it lives.
class ScopedStyleWarnings
{
public:
    ScopedStyleWarnings()
    {
        // Set before the handler is installed, so the first message already finds its collector.
        // There is one static slot, so only one collector may live at a time.
        s_current = this;
        m_previous = qInstallMessageHandler(&ScopedStyleWarnings::handle);
    }
    ~ScopedStyleWarnings()
    {
        // The reverse of the constructor: the earlier handler is back before the slot is cleared.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // A copy would restore the message handler a second time from its own destructor and clear the
    // slot while the first object still collects.
    ScopedStyleWarnings(const ScopedStyleWarnings &) = delete;
    ScopedStyleWarnings &operator=(const ScopedStyleWarnings &) = delete;

    QStringList warnings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_warnings;
    }

private:
    // Static because Qt takes a plain function pointer; the object is reached through s_current.
    // Qt may call it from any thread that logs, hence the mutex around the list.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        ScopedStyleWarnings *self = s_current;
        if (!self)
            return;
        if (text.contains(QLatin1String("Unknown property")) || text.contains(QLatin1String("QCssParser"))
            || text.contains(QLatin1String("Could not parse"))) {
            // Held only for the append. The message is passed on after the lock is released, so
            // the previous handler never runs under it.
            QMutexLocker lock(&self->m_mutex);
            self->m_warnings.append(text);
        }
        if (self->m_previous)
            self->m_previous(type, context, text);
    }

    static ScopedStyleWarnings *s_current;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_warnings;
};

ScopedStyleWarnings *ScopedStyleWarnings::s_current = nullptr;

// Every widget of the tree takes its style, as when it is first shown.
void polishAll(QWidget *root)
{
    // ensurePolished() does not reach down to children, so they are visited one by one;
    // findChildren searches the whole tree by default.
    root->ensurePolished();
    for (QWidget *child : root->findChildren<QWidget *>())
        child->ensurePolished();
}

}  // namespace

TEST(StyleSheets, TheStartScreensLoadWithoutStyleWarnings)
{
    clienttest::ScopedClientState state;
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    // Created after the client style, so it records only messages from here on.
    const ScopedStyleWarnings collected;
    // Every style sheet of the client's forms, on a widget that takes it.
    QDirIterator forms(QStringLiteral(TALVERO_SOURCE_DIR "/client"), {QStringLiteral("*.ui")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Counted so that a wrong folder or a search that finds no forms cannot pass as a run without
    // warnings.
    int sheets = 0;
    while (forms.hasNext()) {
        QFile form(forms.next());
        ASSERT_TRUE(form.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&form);
        bool inSheet = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // Set again at each property element: after a styleSheet property, a following text
            // property turns it off, so its string is not taken for a sheet.
            if (xml.isStartElement() && xml.name() == QLatin1String("property"))
                inSheet = xml.attributes().value(QLatin1String("name")) == QLatin1String("styleSheet");
            else if (inSheet && xml.isStartElement() && xml.name() == QLatin1String("string")) {
                QPushButton taker;
                // readElementText() also moves the reader to the end of the string element, so the
                // loop goes on behind it.
                taker.setStyleSheet(xml.readElementText());
                // Makes the button take the sheet without being shown.
                taker.ensurePolished();
                ++sheets;
                inSheet = false;
            }
        }
    }
    EXPECT_GT(sheets, 10);
    {
        CEDSPrimaryWidget enterprise;
        enterprise.slotSelectedTypeChanged(QString::fromUtf8("物体检测"), QString::fromUtf8("说明"));
        enterprise.show();
        polishAll(&enterprise);
    }
    {
        CPlayVideoNoMarkWidget panel;
        panel.show();
        polishAll(&panel);
    }
    EXPECT_EQ(QStringList(), collected.warnings());
}
