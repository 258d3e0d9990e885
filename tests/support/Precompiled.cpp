// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Only here to give the precompiled header of the C++ tests a target of its
// own (tests/CMakeLists.txt); it compiles nothing else.
