# dense-addition: M3 = M1 + M2, element by element.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use MatrixRun qw(round_all read_two_operands time_kernel finish run);

sub add {
    my ($n, $a, $b, $c) = @_;
    for my $i (0 .. $n - 1) {
        my ($a_row, $b_row) = ($a->[$i], $b->[$i]);
        @{$c->[$i]} = round_all(map { $a_row->[$_] + $b_row->[$_] } 0 .. $n - 1);
    }
    return $c;
}

run(sub {
    my ($n, $a, $b, $c) = read_two_operands();
    my ($result, $ms) = time_kernel(sub { add($n, $a, $b, $c) });
    finish($n, $result, $ms);
});
