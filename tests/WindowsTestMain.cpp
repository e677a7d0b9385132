// The Windows test programs' main: GoogleTest's own, and a crash says what ended the program and
// in which test before it goes. Under Wine a crash otherwise ends the program without a word
// (its debugger is one that does not exist, scripts/lib.sh), and GoogleTest's brief output waits
// in the buffer of the standard output until the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI SayWhatEndsTheProgram(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fflush(stdout);
    // Nothing allocates here: the heap may be what broke.
    std::fprintf(stderr, "the test program ends on the unhandled exception 0x%08lX at %p, %s%s%s%s\n",
                 static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress,
                 test ? "in the test " : "outside any test", test ? test->test_suite_name() : "", test ? "." : "",
                 test ? test->name() : "");
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int main(int argc, char** argv)
{
    SetUnhandledExceptionFilter(SayWhatEndsTheProgram);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
