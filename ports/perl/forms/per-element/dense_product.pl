# dense-product, another form of the same loops: each product and each sum
# rounded on its own by single(), element by element.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use MatrixRun qw(single read_two_operands time_kernel finish run);

sub multiply {
    my ($n, $a, $b, $c) = @_;
    my @columns = 0 .. $n - 1;
    for my $i (@columns) {
        my ($a_row, $c_row) = ($a->[$i], $c->[$i]);
        for my $k (@columns) {
            my ($x, $b_row) = ($a_row->[$k], $b->[$k]);
            $c_row->[$_] = single(single($b_row->[$_] * $x) + $c_row->[$_]) for @columns;
        }
    }
    return $c;
}

run(sub {
    my ($n, $a, $b, $c) = read_two_operands();
    my ($result, $ms) = time_kernel(sub { multiply($n, $a, $b, $c) });
    finish($n, $result, $ms);
});
