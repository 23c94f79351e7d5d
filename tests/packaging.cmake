# The Debian package end to end (tests/e2e/package.sh, registered with the
# other end-to-end scripts): labelled so `ctest -L package` runs it alone, and
# given time for cpack and dpkg-shlibdeps on top of the run under Xvfb.
set_tests_properties(e2e.package PROPERTIES LABELS "e2e;package" TIMEOUT 300)
