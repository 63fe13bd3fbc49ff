# Sourced by the scripts ./test runs (through lib/loopback.sh, or directly)
# and by scripts/check_run_stops: the one way they bound a time of this
# machine. A step (a line in a log, a process's start or end, a port, a
# whole run of the program that ends by itself) is waited for until it is
# done, however long it takes; one not done after its hang bound has hung,
# and the check fails. A check judges what the programs do, never how fast
# the machine is: each hang bound is at least 20 times the slowest figure
# seen for its steps (the test build, 8 cores at a load of 20 to 35, two
# checks at once beside other builds).

# A step: the slowest seen, a program's start to its main screen, 15 s.
hang_seconds=300

# A whole run of the program, through a hidden mode that quits by itself
# (`timeout "$run_hang_seconds" program`): the slowest seen, the main
# screen's pictures, 29 s.
run_hang_seconds=600

# `until_done SECONDS COMMAND...`: runs the command every 50 ms until it
# succeeds (status 0), or returns 1 once SECONDS have passed without.
until_done() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
