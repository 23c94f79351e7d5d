# SPDX-License-Identifier: GPL-3.0-or-later
# The recorded game is played until it is lost, then played back: longer than
# the other end-to-end tests.
set_tests_properties(e2e.replay PROPERTIES TIMEOUT 400)

# One case after another on a machine of two cores: longer than the others.
set_tests_properties(e2e.failure_exit PROPERTIES TIMEOUT 600)
