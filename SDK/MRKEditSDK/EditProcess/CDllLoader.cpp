/*
 * Holds at most one library handle: Load drops the previous one first, so a failed Load leaves
 * nothing loaded and Lookup then answers null.
 */
#include "CDllLoader.h"

#include <dlfcn.h>

CDllLoader::~CDllLoader()
{
    Unload();
}

bool CDllLoader::Load(const std::string& programFolder, const char* shortName, const char* relativePath)
{
    Unload();
    if (programFolder.empty() || programFolder[0] != '/' || !relativePath || !shortName
        || std::string(relativePath).find("..") != std::string::npos)
        return false;
    std::string path = programFolder;
    if (path.back() != '/')
        path += '/';
    path += relativePath;
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving references in others.
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return false;
    m_name = shortName;
    return true;
}

void* CDllLoader::Lookup(const char* name) const
{
    return m_module ? dlsym(m_module, name) : nullptr;
}

void CDllLoader::Unload()
{
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
    m_name.clear();
}
