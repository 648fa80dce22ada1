// What the syntax fuzz targets share: the toolkit's base brought up once, a
// private folder for the files the targets write, and writing the input.
#pragma once

#include <stdlib.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "config/config.h"

namespace vxfuzz {

// The folder, made on first use (quiet logging, XML read as the program reads it).
inline const std::string& Folder() {
    static std::string folder;
    if (folder.empty()) {
        static wxInitializer initializer;
        wxLog::EnableLogging(false);
        SetUpXmlReading();
        char pattern[] = "/tmp/vxfuzz-syntax-XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
    }
    return folder;
}

inline std::string PathOf(const char* name) { return Folder() + "/" + name; }

inline bool WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

inline bool WriteFile(const std::string& path, const std::string& text) {
    return WriteFile(path, text.data(), text.size());
}

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace vxfuzz
