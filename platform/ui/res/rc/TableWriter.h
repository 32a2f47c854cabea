// Lays compiled resources out as a resource table and writes the C++ source of a resource module
// around it.
#pragma once

#include "platform/ui/res/rc/ScriptCompiler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::res::rc {

// The table's bytes: header, entries sorted by type and id (named ones after numbered ones),
// names, then each resource's data on a 4-byte boundary.
std::vector<uint8_t> BuildTable(std::vector<CompiledResource> resources);

struct SourceOptions {
    std::string script;                // named in the file's first line
    std::optional<int32_t> languageId; // adds the GetLanguageID export
    // Empty: the module's exported entry ZiraResourceTable. Otherwise a hidden C++ function of
    // that name, for a library that keeps its resources inside itself.
    std::string function;
};

std::string ModuleSource(const std::vector<uint8_t> &table, const SourceOptions &options);

} // namespace plat::res::rc
