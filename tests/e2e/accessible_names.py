#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the game window of a running migunok through AT-SPI, as a screen
reader does, and checks the names and descriptions it finds there.

accessible_names.py PID SECONDS: waits up to SECONDS for the program's game
window on the accessibility bus; prints what it read; exits 1 on a missing
or wrong name, 2 when the window never showed up."""

import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_probe import walk, window_named  # noqa: E402

# What the game window must say of itself and its parts: role (the game
# window is the application's main window, a frame), name, and a
# word the description holds (None: no description asked for).
EXPECTED = [
    ("frame", "Мигунок", "Окно игры"),
    ("menu bar", "Главное меню", None),
    ("popup menu", "Игра", None),
    ("popup menu", "Справка", None),
    ("menu item", "Новая игра", None),
    ("menu item", "Параметры...", None),
    ("menu item", "Результаты...", None),
    ("menu item", "Выход", None),
    ("menu item", "Вызов справки...", None),
    (None, "Игровое поле", "ничего не делают до новой игры"),
    ("label", "Состояние игры", "Выберите действие!"),
    ("label", "Подсказка по клавишам", "F2 - новая игра"),
]
# Roles that only hold others, which a screen reader passes over unnamed.
CONTAINERS = {"panel", "filler", "separator", "scroll pane", "viewport"}


def game_window(pid):
    return window_named(pid, "Мигунок", "frame")


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    deadline = time.monotonic() + seconds
    window = game_window(pid)
    # The welcome screen's first tick fills in the status texts.
    while window is None or not any("Выберите действие!" in (n.description or "") for n, _ in walk(window)):
        if time.monotonic() > deadline:
            if window is None:
                print("the game window did not show up on the accessibility bus; it holds:")
                desktop = pyatspi.Registry.getDesktop(0)
                for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
                    if app is not None:
                        print(f"  {app.name} (pid {app.get_process_id()}): "
                              + ", ".join(f"{w.getRoleName()} \"{w.name}\"" for w in app if w is not None))
            else:
                print("the game window never showed its welcome text")
            return 2
        time.sleep(0.2)
        window = game_window(pid)

    found = []
    for node, depth in walk(window):
        role, name, description = node.getRoleName(), node.name or "", node.description or ""
        print(f"{'  ' * depth}{role}: \"{name}\" ({description})")
        found.append((role, name, description))

    failures = []
    for role, name, word in EXPECTED:
        matches = [f for f in found if f[1] == name and (role is None or f[0] == role)]
        if not matches:
            failures.append(f"no {role or 'object'} named \"{name}\"")
        elif word is not None and not any(word in f[2] for f in matches):
            failures.append(f"\"{name}\" is not described with \"{word}\": {matches}")
    for role, name, _ in found:
        if role not in CONTAINERS and not name.strip():
            failures.append(f"a {role} has no name")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
