#!/usr/bin/env bash
# The job of one node (or of all nodes, with submit --count): matrix-bench
# run once on each node of the allocation, in parallel, its results in
# RESULTS/NODE/. Arguments: RECIPE_DIR MATRIX_BENCH RESULTS [RUN_OPTIONS...]
# (sbatch runs a copy of this script, so it is told where the recipe lies).
set -uo pipefail
recipe=$1 bench=$2 results=$3
shift 3

# With --count the nodes are known only now: the comparison looks for them.
for node in $(scontrol show hostnames "$SLURM_JOB_NODELIST"); do
    grep -qx "$node" "$results/nodes" 2>/dev/null || echo "$node" >>"$results/nodes"
done

# One task per node; a node that fails does not stop the others.
srun --ntasks-per-node=1 --kill-on-bad-exit=0 "$recipe/node-run" "$bench" "$results" "$@"
