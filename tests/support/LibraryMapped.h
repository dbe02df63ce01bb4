// Whether a driver library is still mapped into the test process. The binding's own state can
// say "released" while a leaked handle keeps the library loaded; the loader cannot be fooled.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace scripted {

// The library file beside the test program, by its full path: the loader then finds it
// however the binding named it when it was loaded.
inline bool LibraryMapped(const char* file) {
    const std::filesystem::path path =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / file;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) return false;
    dlclose(library); // the look-up counted a reference of its own
    return true;
}

} // namespace scripted
