# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by every shell check: each check on a line of its own, ok or FAIL,
# and the failed ones named again at the end.
#
#   check <what> <command…>   runs the command; its exit status decides
#   fail <what>               a check that failed on the way
#   checks_done               the summary; returns 1 if a check failed
# and conditions for check:
#   equal <actual> <expected> the same text (the actual one shown if not)
#   shows <pattern>           a line of $output matches the extended pattern
failed_checks=()
check() {
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else fail "$what"; fi
}
fail() { echo "FAIL $1"; failed_checks+=("$1"); }
equal() { [[ $1 == "$2" ]] || { echo "     got: $1"; return 1; }; }
# shellcheck disable=SC2154  # $output is the caller's
shows() { grep -Eq -- "$1" <<< "$output"; }
checks_done() {
  echo "${#failed_checks[@]} failed"
  local what
  for what in "${failed_checks[@]}"; do echo "  FAIL $what"; done
  [[ ${#failed_checks[@]} -eq 0 ]]
}
