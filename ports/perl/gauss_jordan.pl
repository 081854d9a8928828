# gauss-jordan: M3 = the inverse of T, by Gauss-Jordan elimination with
# partial pivoting on the n-by-2n augmented matrix [T | I].
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use MatrixRun qw(fail single round_all read_matrix time_kernel finish run);

# A pivot column whose largest magnitude is at most this is singular.
my $singular_threshold = single(1e-12);

# The inverse as rows, or undef when the matrix is singular. Each row
# operation runs over the whole row, rounded a row at a time: the quotients;
# the products, each rounded before it is subtracted; the differences.
sub invert {
    my ($n, $matrix) = @_;
    my @rows = map { my @row = (@{$matrix->[$_]}, (0) x $n); $row[$n + $_] = 1; \@row } 0 .. $n - 1;
    my @columns = 0 .. 2 * $n - 1;
    for my $i (0 .. $n - 1) {
        # Strictly greater: ties keep the upper row and a NaN never wins.
        my ($best, $pivot) = (abs($rows[$i][$i]), $i);
        for my $r ($i + 1 .. $n - 1) {
            my $magnitude = abs($rows[$r][$i]);
            ($best, $pivot) = ($magnitude, $r) if $magnitude > $best;
        }
        return undef unless $best > $singular_threshold || $best != $best;    # a NaN best carries on
        @rows[$i, $pivot] = @rows[$pivot, $i] if $pivot != $i;

        my $pivot_value = $rows[$i][$i];
        my $pivot_row = $rows[$i] = [round_all(map { $_ / $pivot_value } @{$rows[$i]})];
        for my $r (0 .. $n - 1) {
            next if $r == $i;
            my $row = $rows[$r];
            my $factor = $row->[$i];
            next if $factor == 0;    # also -0; a NaN factor is not zero
            my @products = round_all(map { $_ * $factor } @$pivot_row);
            $rows[$r] = [round_all(map { $row->[$_] - $products[$_] } @columns)];
        }
    }
    return [map { [@{$_}[$n .. 2 * $n - 1]] } @rows];
}

run(sub {
    my ($n, $matrix) = read_matrix('T.dat');
    my ($inverse, $ms) = time_kernel(sub { invert($n, $matrix) });
    fail() unless defined $inverse;
    finish($n, $inverse, $ms);
});
