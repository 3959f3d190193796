#!/usr/bin/env bash
# A private single-node Slurm cluster for tests, entirely inside DIR: munged
# with a key, socket, pid and log of its own, slurmctld and slurmd with a
# generated slurm.conf (this host's name on 127.0.0.1, free ports of their
# own, no accounting), their pid files, logs, state and spool. Nothing here
# touches the system's munge or Slurm services or their files.
#
#   slurm_cluster.sh start DIR CPUS OWNER_PID   prints the SLURM_CONF path once the node is idle
#   slurm_cluster.sh stop DIR                   stops the daemons and the job steps by their pids
#
# start also leaves a watcher that stops the cluster when OWNER_PID ends, so
# a test that crashes or is killed leaves no daemons behind.
set -euo pipefail

command="$1" dir="$2"

# The job steps still running on this cluster's node, with everything they
# started: slurmd leaves its steps running when it stops. A step is found by
# the SLURM_CONF it inherited from slurmd.
step_tree() {
  local conf="SLURM_CONF=$dir/slurm.conf" proc queue=() pid child
  for proc in /proc/[0-9]*; do
    [[ "$(cat "$proc/comm" 2>/dev/null)" == slurmstepd ]] || continue
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "$conf" && queue+=("${proc#/proc/}")
  done
  while ((${#queue[@]})); do
    pid="${queue[0]}"
    queue=("${queue[@]:1}")
    echo "$pid"
    for child in $(ps -o pid= --ppid "$pid"); do queue+=("$child"); done
  done
}

stop() {
  local pids=() file pid
  for file in "$dir/slurmd.pid" "$dir/slurmctld.pid" "$dir/munge/munged.pid"; do
    [[ -s "$file" ]] && pids+=("$(cat "$file")")
  done
  for pid in $(step_tree); do pids+=("$pid"); done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 100); do
    local alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -f "$dir/slurmd.pid" "$dir/slurmctld.pid" "$dir/munge/munged.pid"
}

# A TCP port on the loopback address that nothing listens on, from 20000..59999.
free_port() {
  local port
  while :; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
  done
  echo "$port"
}

if [[ "$command" == stop ]]; then
  [[ -d "$dir" ]] && dir="$(realpath "$dir")"
  stop
  exit 0
fi

cpus="$3" owner="$4"
mkdir -p "$dir"
dir="$(realpath "$dir")"
# munged checks that its folders are not writable by others and that the
# socket's folder can be entered by everyone.
chmod 755 "$dir"
mkdir -p "$dir/munge" "$dir/socket" "$dir/state" "$dir/spool" "$dir/log"
chmod 700 "$dir/munge"
chmod 755 "$dir/socket"
mungekey --create --bits 1024 --keyfile "$dir/munge/munge.key" --force
chmod 400 "$dir/munge/munge.key"
munged --socket="$dir/socket/munge.sock" --key-file="$dir/munge/munge.key" --pid-file="$dir/munge/munged.pid" \
  --log-file="$dir/log/munged.log" --seed-file="$dir/munge/munged.seed"

host="$(uname -n)"
host="${host%%.*}"
user="$(id -un)"
cat >"$dir/slurm.conf" <<EOF
ClusterName=testcluster
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/socket/munge.sock
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF="$dir/slurm.conf"
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"

# The watcher: in its own session, so it outlives the test's shell; it ends
# by itself once stop has removed the pid files. Without SLURM_CONF, which
# marks the processes of the cluster's jobs for stop.
pidfile="$(printf %q "$dir/slurmctld.pid")"
env -u SLURM_CONF setsid bash -c 'while kill -0 '"$owner"' 2>/dev/null; do sleep 1; [[ -e '"$pidfile"' ]] || exit 0; done; exec '"$(printf %q "$(realpath "$0")")"' stop '"$(printf %q "$dir")" \
  </dev/null >/dev/null 2>&1 &

for _ in $(seq 300); do
  if [[ "$(sinfo -h -o %t 2>/dev/null)" == idle ]]; then
    echo "$SLURM_CONF"
    exit 0
  fi
  sleep 0.1
done
echo "slurm_cluster.sh: the node did not become idle in 30 s; logs in $dir/log" >&2
stop
exit 1
