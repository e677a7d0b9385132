// The program's entry: everything else lives in the launcher's libraries.
#include "launcher/StartUp.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    ProgramEntry();
    return 0;
}
