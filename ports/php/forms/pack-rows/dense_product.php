<?php
// dense-product, another form of the same loops: rows of products and rows
// of sums rounded a row at a time through pack and unpack.

declare(strict_types=1);

require_once __DIR__ . '/matrix_run.php';

// For each (i, k), the row of products b[k][j] * x is rounded to single
// before it is added (the exact double product added unrounded would be a
// fused multiply-add), and then the row of sums: a row at a time, so that
// the rounding runs in pack's C loop and not in two calls per element.
function multiply(int $n, array $a, array $b, array $c): array
{
    for ($i = 0; $i < $n; $i++) {
        $aRow = $a[$i];
        $cRow = $c[$i];
        for ($k = 0; $k < $n; $k++) {
            $x = $aRow[$k];
            $bRow = $b[$k];
            $products = [];
            for ($j = 0; $j < $n; $j++) {
                $products[] = $bRow[$j] * $x;
            }
            $products = round_all($products);
            $sums = [];
            for ($j = 0; $j < $n; $j++) {
                $sums[] = $products[$j] + $cRow[$j];
            }
            $cRow = round_all($sums);
        }
        $c[$i] = $cRow;
    }
    return $c;
}

run(function (): void {
    [$n, $a, $b, $c] = read_two_operands();
    [$result, $ms] = time_kernel(fn () => multiply($n, $a, $b, $c));
    finish($n, $result, $ms);
});
