// The annotation tool: its configuration, its start and the report of the
// annotation file it leaves behind.

#include "TalveroCore.h"

#include "ConfigMarquell.h"

void TalveroCore::createConfigMarquell()
{
    if (m_configMarquell)
        return;
    m_configMarquell = new ConfigMarquell(this);
    connect(m_configMarquell, &ConfigMarquell::MarkFilePathSignal, this, &TalveroCore::MarkFilePathSignal);
    connect(m_configMarquell, &ConfigMarquell::MarquellFinished, this, &TalveroCore::MarquellFinishedSignal);
}

void TalveroCore::stopConfigMarquell()
{
    // Ends a tool that still runs; what it left behind is not reported.
    delete m_configMarquell;
    m_configMarquell = nullptr;
}

bool TalveroCore::configTag(_DataSetTagInfo_ &tags, MARKTYPE shape, std::string &error)
{
    if (!m_configMarquell)
        return false;
    return m_configMarquell->configTag(tags, shape, error);
}

bool TalveroCore::openMarquell()
{
    return m_configMarquell && m_configMarquell->openMarquell();
}

bool TalveroCore::IsMarquellRunning()
{
    // Without the tool's process object no tool can be started either.
    return !m_configMarquell || m_configMarquell->isRunning();
}
