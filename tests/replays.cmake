# The recorded game is played until it is lost, then played back: longer than
# the other end-to-end tests.
set_tests_properties(e2e.replay PROPERTIES TIMEOUT 400)
