#pragma once

#include <string>

// A library loaded at run time, only ever by its absolute path below the
// program folder: never a bare name that the search path could resolve to
// another file.
class CDllLoader
{
public:
    CDllLoader() = default;
    ~CDllLoader();
    CDllLoader(const CDllLoader&) = delete;
    CDllLoader& operator=(const CDllLoader&) = delete;

    // Loads <programFolder>/<relativePath>; false when the folder is not
    // absolute, the path climbs out of it, or the library does not load.
    bool Load(const std::string& programFolder, const char* shortName, const char* relativePath);
    void* Lookup(const char* name) const;
    void Unload();
    const std::string& Name() const { return m_name; }

private:
    void* m_module = nullptr;
    std::string m_name;
};
