# Sourced by the scripts that build or run the sanitizer build: every finding ends the program
# with a failure (the test that ran it fails), leaks included. The build sources it too: the test
# lists are read by running the test programs.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
