#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Space held down is one press, also when X hands its repeats over as a
# release and a press of one moment that Qt does not mark as repeats (as it
# does on a loaded machine): the lane above the held one is not taken, and a
# press on it in its dark phase loses the game there.
set -euo pipefail
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
e2e_begin "$1"

e2e_start_tester 1000
pid=$E2E_PID
# A press that a stalled machine delivers in the other phase is judged
# rightly, and the game is played again.
for attempt in 1 2 3 4 5; do
  e2e_new_game "$pid"
  verdict=$(/usr/bin/python3 "$E2E_SUPPORT/lane_click.py" "$E2E_GAME" 4 held) || e2e_fail "no held press was judged"
  case $verdict in
    "held once, miss") break ;;
    "repeats counted") e2e_fail "a held Space's repeats were taken for presses" ;;
    *) echo "a press landed in the other phase ($verdict, attempt $attempt): the machine stalled; a new game" ;;
  esac
  ((attempt < 5)) || e2e_fail "five games in a row were lost to a stalled machine"
done
# The red lane is drawn before the file thread writes its line.
defeat_logged() { e2e_text "$log" | tail -n1 | grep -aq 'Поражение!'; }
e2e_until 10 defeat_logged || e2e_fail "no defeat was logged"
last=$(e2e_text "$log" | tail -n1)
[ "$last" = "$(printf '   Поражение! 3 полоса сверху.\r')" ] || e2e_fail "the game did not end on the lane above: $last"
! e2e_text "$log" | grep -aq "Победа" || e2e_fail "a victory was logged"
e2e_close "$pid"
e2e_end "e2e held key"
