<?php
// dense-product, another form of the same loops: each product and each sum
// rounded on its own by single(), element by element.

declare(strict_types=1);

require_once __DIR__ . '/matrix_run.php';

function multiply(int $n, array $a, array $b, array $c): array
{
    for ($i = 0; $i < $n; $i++) {
        $aRow = $a[$i];
        $cRow = $c[$i];
        for ($k = 0; $k < $n; $k++) {
            $x = $aRow[$k];
            $bRow = $b[$k];
            for ($j = 0; $j < $n; $j++) {
                $cRow[$j] = single(single($bRow[$j] * $x) + $cRow[$j]);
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
