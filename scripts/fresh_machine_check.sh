#!/bin/sh
# Checks the README's commands the way a new root user on a fresh Debian 12
# machine meets them, in a throw-away chroot:
#
#   1. a minimal Debian 12 (debootstrap --variant=minbase, with git and
#      ca-certificates), the given revision cloned into /root/mirexa (a
#      0700 folder) and the design folder copied beside it as /root/shared;
#   2. `scripts/setup.sh run`, which installs only what building and
#      running need, builds and starts the program (there is no display, so
#      it must say so and end with exit code 1); the program is also started
#      offscreen on a glossary until its first paint;
#   3. with those packages only, the README's Installing commands:
#      `cmake --preset release && cmake --build --preset release` and
#      `cmake --install build/release` (root needs no sudo);
#   4. a fresh clone into /root/mirexa again and `scripts/setup.sh test`:
#      every test, under the sanitizers too, and the fuzzers.
#
#   scripts/fresh_machine_check.sh [REVISION] [WORK_DIR]
#
# REVISION defaults to HEAD; WORK_DIR (default: a new /var/tmp/mirexa-fresh.*)
# keeps the chroot and the logs. Needs root and Debian's mirror
# (MIREXA_MIRROR, default http://deb.debian.org/debian); the design folder
# comes from MIREXA_SHARED, default the `shared` folder beside the checkout.
# CMAKE_BUILD_PARALLEL_LEVEL, CTEST_PARALLEL_LEVEL and MIREXA_FUZZ_SECONDS
# are handed on to the builds inside. Every mount lives in a mount
# namespace of the script's own and goes with it. Prints PASS or FAIL for
# each step and at the end; exit status 0 only when all passed.
set -u

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_machine_check.sh: needs root (debootstrap, chroot, mounts)" >&2
  exit 2
fi

cd "$(dirname "$0")/.."
top=$(pwd)
revision=${1:-HEAD}
commit=$(git rev-parse --verify --quiet "$revision^{commit}") || {
  echo "fresh_machine_check.sh: no such revision: $revision" >&2
  exit 2
}
shared=${MIREXA_SHARED:-$(dirname "$top")/shared}
mirror=${MIREXA_MIRROR:-http://deb.debian.org/debian}

# The mounts go into a namespace of this script's own.
if [ -z "${MIREXA_FRESH_NAMESPACE:-}" ]; then
  if ! command -v debootstrap >/dev/null 2>&1; then
    echo "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap >/dev/null || {
      echo "fresh_machine_check.sh: cannot install debootstrap" >&2
      exit 1
    }
  fi
  MIREXA_FRESH_NAMESPACE=1 exec unshare --mount --propagation private \
    "$top/scripts/fresh_machine_check.sh" "$commit" ${2:+"$2"}
  echo "fresh_machine_check.sh: cannot make a mount namespace (unshare --mount)" >&2
  exit 1
fi
work=${2:-$(mktemp -d /var/tmp/mirexa-fresh.XXXXXX)}
mkdir -p "$work"
target=$work/root
started=$(date +%s)
failed=0

say() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*"; }
elapsed() { echo "$(($(date +%s) - $1)) s"; }

# Runs one step: name, log file, command...; prints PASS or FAIL with the
# end of the log.
step() {
  name=$1
  log=$2
  shift 2
  say "$name ..."
  begin=$(date +%s)
  if "$@" >"$log" 2>&1; then
    say "PASS $name ($(elapsed "$begin"); log $log)"
    return 0
  fi
  failed=1
  tail -n 40 "$log"
  say "FAIL $name ($(elapsed "$begin"); log $log)"
  return 1
}

# A command as root in the chroot, in a login-like environment.
in_chroot() {
  chroot "$target" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL=$CTEST_PARALLEL_LEVEL} \
    ${MIREXA_FUZZ_SECONDS:+MIREXA_FUZZ_SECONDS=$MIREXA_FUZZ_SECONDS} \
    /bin/sh -c "$1"
}

make_system() {
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$target" "$mirror" || return 1
  # The root of a machine is a mount point (the mount-namespace tests
  # make it private), and the chroot gets the kernel's file systems.
  mount --bind "$target" "$target" &&
    mount -t proc proc "$target/proc" &&
    mount -t sysfs sysfs "$target/sys" &&
    mount --bind /dev "$target/dev" &&
    mount --bind /dev/pts "$target/dev/pts" &&
    mount -t tmpfs -o mode=1777 tmpfs "$target/dev/shm" || return 1
  cp /etc/resolv.conf "$target/etc/resolv.conf"
  # No services start inside the chroot.
  printf '#!/bin/sh\nexit 101\n' >"$target/usr/sbin/policy-rc.d"
  chmod 755 "$target/usr/sbin/policy-rc.d"
  # The revision, in a repository inside the chroot to clone from.
  git init --quiet --bare --initial-branch=main "$target/srv/mirexa.git" &&
    git push --quiet "$target/srv/mirexa.git" "$commit:refs/heads/main" || return 1
  if [ -d "$shared" ]; then
    cp -r "$shared" "$target/root/shared" || return 1
  else
    echo "no design folder at $shared: /root/shared left out"
  fi
  in_chroot 'stat -c "%a %U %n" /root /tmp; git --version'
}

clone() {
  in_chroot 'rm -rf /root/mirexa && git clone /srv/mirexa.git /root/mirexa &&
    cd /root/mirexa && git log -1 --format="%H %s"'
}

# setup.sh run: the program has no display here, so it says so and ends
# with 1; started offscreen on a glossary it ends after its first paint.
run_mode() {
  in_chroot 'cd /root/mirexa && scripts/setup.sh run >/tmp/run-mode.out 2>&1; code=$?
    cat /tmp/run-mode.out
    echo "scripts/setup.sh run ended with $code"
    [ "$code" -eq 1 ] && grep -q "cannot start: no display" /tmp/run-mode.out || exit 1
    d=$(mktemp -d) && printf " ABC     FIRST\r\n" >"$d/g.mrx" &&
    SETTING=$d HOME=$d QT_QPA_PLATFORM=offscreen MIREXA_QUIT_AFTER_FIRST_PAINT=1 \
      timeout 60 build/release/src/mirexa "$d/g.mrx" && echo "offscreen start: painted and ended"'
}

# The README's Installing commands with the run packages only.
install_commands() {
  in_chroot 'for p in libgtest-dev libbenchmark-dev xvfb clang; do
      if dpkg-query -W -f="\${Status}" $p 2>/dev/null | grep -q "install ok installed"; then
        echo "$p is installed: not the packages of the run mode"; exit 1
      fi
    done
    cd /root/mirexa && rm -rf build/release &&
    cmake --preset release && cmake --build --preset release &&
    cmake --install build/release &&
    ls -l /usr/local/bin/mirexa /usr/local/share/applications/mirexa.desktop \
      /usr/local/share/mime/packages/mirexa.xml'
}

test_mode() {
  in_chroot 'cd /root/mirexa && scripts/setup.sh test'
}

say "fresh machine check of $commit in $work"
if step "a Debian 12 minbase chroot with git and ca-certificates" "$work/system.log" make_system
then
  step "git clone into /root/mirexa" "$work/clone-run.log" clone &&
    step "scripts/setup.sh run" "$work/run.log" run_mode &&
    step "the README's Installing commands after scripts/setup.sh run" "$work/install.log" \
      install_commands
  step "a fresh git clone into /root/mirexa" "$work/clone-test.log" clone &&
    step "scripts/setup.sh test" "$work/test.log" test_mode
  # The totals of the test suites (ci, then asan) and of the fuzzers' replay.
  grep -E 'tests passed|tests failed out of|Total Test time|^== |fuzz\.sh:' "$work/test.log" |
    sed 's/^/  /'
fi
if [ "$failed" -eq 0 ]; then
  say "fresh machine check: PASS ($commit, $(elapsed "$started"), logs in $work)"
else
  say "fresh machine check: FAIL ($commit, $(elapsed "$started"), logs in $work)"
fi
exit "$failed"
