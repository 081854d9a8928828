<?php
// dense-addition: M3 = M1 + M2, element by element.

declare(strict_types=1);

require_once __DIR__ . '/matrix_run.php';

function add(int $n, array $a, array $b, array $c): array
{
    $rounded = rounding_register();
    for ($i = 0; $i < $n; $i++) {
        $aRow = $a[$i];
        $bRow = $b[$i];
        $cRow = $c[$i];
        for ($j = 0; $j < $n; $j++) {
            $rounded[0] = $aRow[$j] + $bRow[$j];
            $cRow[$j] = $rounded[0];
        }
        $c[$i] = $cRow;
    }
    return $c;
}

run(function (): void {
    [$n, $a, $b, $c] = read_two_operands();
    [$result, $ms] = time_kernel(fn () => add($n, $a, $b, $c));
    finish($n, $result, $ms);
});
