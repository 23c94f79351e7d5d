// SPDX-License-Identifier: GPL-3.0-or-later
// A sound device that starts well and then fails: the library's driver
// retries every write for good, and each failure puts two lines on standard
// error.  Watched here, such a device is switched off and the game goes on
// silent, after one line saying so.
#pragma once

// After install_sound: one line on standard error when the library found no
// sound device, unless its configuration chose no sound.
void say_if_silent();
// After install_sound: ALSA's reports are counted, and only the first shown.
void watch_sound_device();
// From the screen loop: turns the sound off once the device keeps failing,
// calling `beforeoff` first (what plays on it must stop before it goes).
void check_sound_device(void (*beforeoff)());
