#!/usr/bin/env bash
# The job that runs after every node's job has ended, however it ended:
# lists the nodes whose run did not finish and compares the others.
# Arguments: MATRIX_BENCH RESULTS. The exit status is 1 when a node is
# missing or a compared case failed.
set -uo pipefail
bench=$1 results=$2

finished=()
missing=0
echo "# matrix-bench on the cluster"
echo
while read -r node; do
    [[ -n $node ]] || continue
    file=$results/$node/results.json
    if [[ -f $file ]] && grep -q '"complete": true' "$file"; then
        finished+=("$node")
    elif [[ -f $file ]]; then
        echo "- missing: $node: its run did not finish (timed out or stopped), see $results/$node.out"
        missing=1
    elif [[ -f $results/$node.sbatch-error ]]; then
        echo "- missing: $node: its job was not submitted: $(head -c 300 "$results/$node.sbatch-error")"
        missing=1
    else
        echo "- missing: $node: no results (its job failed or never ran), see $results/$node.out"
        missing=1
    fi
done <"$results/nodes"
if [[ -f $results/expected-count ]]; then
    expected=$(cat "$results/expected-count")
    listed=$(grep -c . "$results/nodes")
    if [[ $listed -lt $expected ]]; then
        echo "- missing: $((expected - listed)) of the $expected nodes asked for never ran"
        missing=1
    fi
fi
echo "- finished: ${finished[*]:-none}"
echo

status=$missing
if [[ ${#finished[@]} -ge 2 ]]; then
    files=()
    for node in "${finished[@]}"; do files+=("$node=$results/$node/results.json"); done
    "$bench" compare "${files[@]}" -o "$results/comparison" || status=1
elif [[ ${#finished[@]} -eq 1 ]]; then
    node=${finished[0]}
    echo "Only $node finished: nothing to set beside it. Its results ($results/$node/results.md):"
    echo
    cat "$results/$node/results.md"
    grep -q '"succeeded": false' "$results/$node/results.json" && status=1
else
    echo "No node finished."
    status=1
fi
exit "$status"
