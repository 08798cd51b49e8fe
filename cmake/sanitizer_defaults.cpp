// Defaults of the sanitizers for every program of a checking build (tests
// and fuzz targets), so that a run by hand reports exactly as under ctest.
// Any finding ends the program with a failure.
extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=1:detect_stack_use_after_return=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks of libraries outside the project only, each with its reason.
const char* __lsan_default_suppressions()
{
    return
        // fontconfig keeps its configuration and font cache for the life
        // of the process and never frees them (Qt's font database loads
        // it once).
        "leak:libfontconfig.so\n";
}
}
