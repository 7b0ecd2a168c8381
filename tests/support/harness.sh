# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell checks (tests/packaging/check-*): each check on a line
# of its own, ok or FAIL, and the failed ones named again at the end.
#
#   check <what> <command…>   runs the command; its exit status decides
#   checks_done               the summary; returns 1 if a check failed
failed_checks=()
check() {
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed_checks+=("$what"); fi
}
checks_done() {
  echo "${#failed_checks[@]} failed"
  local what
  for what in "${failed_checks[@]}"; do echo "  FAIL $what"; done
  [[ ${#failed_checks[@]} -eq 0 ]]
}
