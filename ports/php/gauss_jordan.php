<?php
// gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
// partial pivoting on the n-by-2n augmented matrix [T | I].

declare(strict_types=1);

require_once __DIR__ . '/matrix_run.php';

// The inverse as rows, or null when the matrix is singular. Every quotient,
// product and difference is rounded to single by the register, each
// product before it is subtracted.
function invert(int $n, array $matrix): ?array
{
    $singularThreshold = single(1e-12);
    $rounded = rounding_register();
    $width = 2 * $n;
    $rows = [];
    for ($r = 0; $r < $n; $r++) {
        $row = array_merge($matrix[$r], array_fill(0, $n, 0.0));
        $row[$n + $r] = 1.0;
        $rows[] = $row;
    }
    for ($i = 0; $i < $n; $i++) {
        // Strictly greater: ties keep the upper row and a NaN never wins.
        $best = abs($rows[$i][$i]);
        $pivot = $i;
        for ($r = $i + 1; $r < $n; $r++) {
            $magnitude = abs($rows[$r][$i]);
            if ($magnitude > $best) {
                $best = $magnitude;
                $pivot = $r;
            }
        }
        if ($best <= $singularThreshold) {   // a NaN best carries on
            return null;
        }
        if ($pivot !== $i) {
            [$rows[$i], $rows[$pivot]] = [$rows[$pivot], $rows[$i]];
        }
        $pivotRow = $rows[$i];
        $pivotValue = $pivotRow[$i];
        for ($c = 0; $c < $width; $c++) {
            $rounded[0] = $pivotRow[$c] / $pivotValue;
            $pivotRow[$c] = $rounded[0];
        }
        $rows[$i] = $pivotRow;
        for ($r = 0; $r < $n; $r++) {
            $row = $rows[$r];
            $factor = $row[$i];
            if ($r === $i || $factor == 0.0) {   // also -0; a NaN factor is not zero
                continue;
            }
            for ($c = 0; $c < $width; $c++) {
                $rounded[0] = $pivotRow[$c] * $factor;
                $rounded[0] = $row[$c] - $rounded[0];
                $row[$c] = $rounded[0];
            }
            $rows[$r] = $row;
        }
    }
    return array_map(fn (array $row): array => array_slice($row, $n), $rows);
}

run(function (): void {
    [$n, $matrix] = read_matrix('T.dat');
    [$inverse, $ms] = time_kernel(fn () => invert($n, $matrix));
    if ($inverse === null) {
        throw new RunFailed();
    }
    finish($n, $inverse, $ms);
});
