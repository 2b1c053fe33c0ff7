/*
 * Copies a path into the fixed field, zeroing it first so a refusal leaves it all zero.
 */
#include "engine/EnginePathField.h"

#include <algorithm>

bool MakeEnginePathField(std::string_view path, EnginePathField& field) {
    field.fill('\0');
    if (path.size() >= field.size() || path.find('\0') != std::string_view::npos)
        return false;
    std::copy(path.begin(), path.end(), field.begin());
    return true;
}
