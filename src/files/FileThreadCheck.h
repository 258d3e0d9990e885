// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The windows must never wait for the disk: every file operation belongs on
// the file thread. With the check on, a file operation that runs on the
// thread of a GUI application stops the program at once, so that no change
// can bring a disk wait back into the windows unnoticed. A program without a
// GUI (the core tests, the tools) may call the store from any thread.

// Turned on by the test builds of the program and by the window tests.
void setFileThreadCheck(bool on);

// Stops the program with a message naming `operation` when the check is on,
// a QGuiApplication exists and this is its thread.
void checkNotOnGuiThread(const char *operation);
