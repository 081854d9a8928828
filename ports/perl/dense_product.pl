# dense-product: M3 = M1 * M2, with the i-k-j loops.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use MatrixRun qw(round_all read_two_operands time_kernel finish run);

# For each (i, k), the row of products b[k][j] * x is rounded to single
# before it is added (the exact double product added unrounded would be a
# fused multiply-add), and then the row of sums: a row at a time, so that
# the rounding runs in pack's C loop.
sub multiply {
    my ($n, $a, $b, $c) = @_;
    my @columns = 0 .. $n - 1;
    for my $i (@columns) {
        my ($a_row, $c_row) = ($a->[$i], $c->[$i]);
        for my $k (@columns) {
            my $x = $a_row->[$k];
            my @products = round_all(map { $_ * $x } @{$b->[$k]});
            @$c_row = round_all(map { $products[$_] + $c_row->[$_] } @columns);
        }
    }
    return $c;
}

run(sub {
    my ($n, $a, $b, $c) = read_two_operands();
    my ($result, $ms) = time_kernel(sub { multiply($n, $a, $b, $c) });
    finish($n, $result, $ms);
});
