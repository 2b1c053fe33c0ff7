// Compiled by FormatCheck.cmake, once as it stands and once with
// WRONG_ARGUMENT defined, which must not compile.
#include "engine/DebugLog.h"

void LogSomething(char* name, int size) {
#ifdef WRONG_ARGUMENT
    Porting_Printf("Enter Porting_OpenShareMemory(%s, %d, %d)\r\n", size, name, 0);
#else
    Porting_Printf("Enter Porting_OpenShareMemory(%s, %d, %d)\r\n", name, size, 0);
#endif
    Porting_Snprintf(name, size, "%s_ShareMem", "Tamrik_Dvr");
}
