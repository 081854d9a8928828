<?php
// dense-product: M3 = M1 * M2, with the i-k-j loops.

declare(strict_types=1);

require_once __DIR__ . '/matrix_run.php';

function multiply(int $n, array $a, array $b, array $c): array
{
    // Each product is rounded before it is added (the exact double product
    // added unrounded would be a fused multiply-add), then the sum.
    $rounded = rounding_register();
    for ($i = 0; $i < $n; $i++) {
        $aRow = $a[$i];
        $cRow = $c[$i];
        for ($k = 0; $k < $n; $k++) {
            $x = $aRow[$k];
            $bRow = $b[$k];
            for ($j = 0; $j < $n; $j++) {
                $rounded[0] = $bRow[$j] * $x;
                $rounded[0] = $rounded[0] + $cRow[$j];
                $cRow[$j] = $rounded[0];
            }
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
