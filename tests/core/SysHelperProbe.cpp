// Stands in for user32 in the system helper's tests: its message-filter routine keeps the
// calls it gets. Built without <windows.h>, whose declaration of the routine it replaces.
#include <cstddef>

namespace {

struct FilterCall {
    void* window;
    unsigned message;
    unsigned long action;
    void* status;
};

constexpr int kKept = 16;
FilterCall calls[kKept];
int count = 0;

}  // namespace

extern "C" __declspec(dllexport) int __stdcall ChangeWindowMessageFilterEx(void* window, unsigned message,
                                                                           unsigned long action, void* status)
{
    if (count < kKept)
        calls[count] = {window, message, action, status};
    ++count;
    return 1;
}

// The number of calls so far, with their messages in order; -1 when a call was for another
// window, with another action than MSGFLT_ALLOW (1) or with a change record.
extern "C" __declspec(dllexport) int __cdecl ProbeFilterCalls(void* window, unsigned* messages, int capacity)
{
    for (int i = 0; i < count && i < kKept && i < capacity; ++i) {
        if (calls[i].window != window || calls[i].status != nullptr || calls[i].action != 1)
            return -1;
        messages[i] = calls[i].message;
    }
    return count;
}
