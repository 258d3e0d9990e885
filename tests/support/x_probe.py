# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the X probes of the end-to-end tests share: whether the program they
watch has ended, and the deadline that only a hang runs out."""

import os

HANG_SECONDS = 60 * int(os.environ.get("MIGUNOK_TEST_TIME_FACTOR", "1"))


def ended(pid):
    """True once the process is gone or a zombie (its parent has not yet
    waited for it, but it runs no more)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True
