<?php
// What the three programs share: the matrix files, the rounding to single
// precision, the monotonic clock, the timing line and the one way a run
// fails (exit status 1, nothing on standard output, M3.dat untouched).
//
// PHP's float is a double. Matrices are arrays of rows, each a list of
// floats holding singles; a double sum, difference, quotient or product of
// two singles rounded once to single is the single operation's result.

declare(strict_types=1);

final class RunFailed extends Exception
{
}

// The most read at once from a pipe, whose length is not known in advance:
// a damaged header cannot make the reader ask for gigabytes first.
const READ_CHUNK_BYTES = 1 << 24;

// A one-element C float array (PHP's FFI): storing a float in it rounds it
// to single as C's conversion does (NaN payloads kept, overflow rounded as
// the hardware rounds it), and reading it back gives that single. A third
// of the time of pack and unpack, which the other forms use.
function rounding_register(): FFI\CData
{
    return FFI::new('float[1]');
}

// $x rounded to single. pack('g') converts as C does: NaN payloads kept,
// overflow rounded as the hardware rounds it.
function single(float $x): float
{
    return unpack('g', pack('g', $x))[1];
}

// Every element rounded to single, in pack's and unpack's C loops.
function round_all(array $values): array
{
    return array_values(unpack('g*', pack('g*', ...$values)));
}

function read_exactly($file, int $size): string
{
    $data = '';
    while (strlen($data) < $size) {
        $chunk = @fread($file, min(READ_CHUNK_BYTES, $size - strlen($data)));
        if ($chunk === false || $chunk === '') {
            throw new RunFailed();
        }
        $data .= $chunk;
    }
    return $data;
}

// Reads one matrix file: [n, its rows].
function read_matrix(string $path): array
{
    $file = @fopen($path, 'rb');
    if ($file === false) {
        fwrite(STDERR, "Error: File not found\n");
        throw new RunFailed();
    }
    $n = unpack('V', read_exactly($file, 4))[1];   // little-endian, unsigned
    if ($n >= 1 << 31) {
        $n -= 1 << 32;
    }
    if ($n <= 0) {
        throw new RunFailed();
    }
    $size = 4 * $n * $n;
    $status = fstat($file);
    if (($status['mode'] & 0170000) === 0100000 && $status['size'] < 4 + $size) {
        throw new RunFailed();   // before taking memory
    }
    $values = array_values(unpack('g*', read_exactly($file, $size)));
    fclose($file);
    return [$n, array_chunk($values, $n)];
}

// M1.dat and M2.dat, of one side length, and a zeroed result for them.
function read_two_operands(): array
{
    [$n, $a] = read_matrix('M1.dat');
    [$m, $b] = read_matrix('M2.dat');
    if ($n !== $m) {
        throw new RunFailed();
    }
    return [$n, $a, $b, array_fill(0, $n, array_fill(0, $n, 0.0))];
}

// Runs the kernel once: [its result, its wall time in ms].
function time_kernel(callable $kernel): array
{
    $start = hrtime(true);
    $result = $kernel();
    $elapsed = hrtime(true) - $start;
    return [$result, $elapsed / 1e6];
}

// Writes M3.dat, then the timing line (json_encode: the shortest decimal
// that reads back as the same double).
function finish(int $n, array $rows, float $ms): void
{
    $bytes = pack('V', $n);
    foreach ($rows as $row) {
        $bytes .= pack('g*', ...$row);
    }
    if (@file_put_contents('M3.dat', $bytes) !== strlen($bytes)) {
        throw new RunFailed();
    }
    $line = '{"execution_time_ms": ' . json_encode($ms) . "}\n";
    if (@fwrite(STDOUT, $line) !== strlen($line) || !@fflush(STDOUT)) {
        throw new RunFailed();
    }
}

// Runs the program; any failure ends it with exit status 1.
function run(callable $body): void
{
    try {
        $body();
    } catch (Throwable $failure) {
        exit(1);
    }
}
