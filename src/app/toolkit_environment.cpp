/*
 * Sets one environment variable unless it is already there, and unsets it later only if this code
 * set it.
 */
#include "app/toolkit_environment.h"

#include <cstdlib>

namespace {

const char* const kGlVariable = "GDK_GL";
bool s_glVariableSet = false;

}  // namespace

void PrepareToolkitEnvironment() {
    if (std::getenv(kGlVariable)) return;
    s_glVariableSet = setenv(kGlVariable, "disable", 0) == 0;
}

void RestoreToolkitEnvironment() {
    if (!s_glVariableSet) return;
    unsetenv(kGlVariable);
    s_glVariableSet = false;
}
