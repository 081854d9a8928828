# What the three programs share: the matrix files, the rounding to single
# precision, the monotonic clock, the timing line and the one way a run
# fails (exit status 1, nothing on standard output, M3.dat untouched).
#
# Perl's numbers are doubles. Matrices are arrays of rows, each an array of
# numbers holding singles; a double sum, difference, quotient or product of
# two singles rounded once to single is the single operation's result.
package MatrixRun;
use strict;
use warnings;
use Exporter 'import';
use IO::Handle;
use List::Util qw(sum0);
use POSIX ();
use Time::HiRes qw(clock_gettime CLOCK_MONOTONIC);

our @EXPORT_OK = qw(fail single round_all read_matrix read_two_operands time_kernel finish run);

# The most read at once from a pipe, whose length is not known in advance:
# a damaged header cannot make the reader ask for gigabytes first.
use constant READ_CHUNK_BYTES => 1 << 24;
use constant MAX_SINGLE => unpack('f', pack('L', 0x7f7fffff));
# The least magnitude that rounds to infinity (the midpoint rounds to even).
use constant OVERFLOW => 2**128 - 2**103;
use constant INFINITY => 9**9**9;

sub fail { die "run failed\n" }

# $x rounded to single. pack('f') rounds as the hardware does, but turns
# every magnitude beyond the largest single into infinity, where rounding
# gives the largest single up to the midpoint towards 2**128.
sub single {
    my ($x) = @_;
    return unpack('f', pack('f', $x)) unless abs($x) > MAX_SINGLE;    # NaN too
    my $magnitude = abs($x) < OVERFLOW ? MAX_SINGLE : INFINITY;
    return $x > 0 ? $magnitude : -$magnitude;
}

# Every element rounded to single, a row at a time in pack's C loop. A
# double sum of finite singles is finite, so a finite sum says no element
# met pack's overflow; where it is not, the row is rounded one by one.
sub round_all {
    my @rounded = unpack('f*', pack('f*', @_));
    my $sum = sum0(@rounded);
    return @rounded if $sum == $sum && abs($sum) != INFINITY;
    return map { single($_) } @_;
}

sub read_exactly {
    my ($file, $size) = @_;
    my $data = '';
    while (length($data) < $size) {
        my $wanted = $size - length($data);
        $wanted = READ_CHUNK_BYTES if $wanted > READ_CHUNK_BYTES;
        my $got = read($file, $data, $wanted, length($data));
        fail() unless $got;
    }
    return $data;
}

# Reads one matrix file: returns n and its rows.
sub read_matrix {
    my ($path) = @_;
    my $file;
    unless (open($file, '<:raw', $path)) {
        print STDERR "Error: File not found\n";
        fail();
    }
    my $n = unpack('l<', read_exactly($file, 4));
    fail() if $n <= 0;
    my $size = 4 * $n * $n;
    fail() if -f $file && -s _ < 4 + $size;    # before taking memory
    my @values = unpack('f<*', read_exactly($file, $size));
    close($file);
    return ($n, [map { [@values[$_ * $n .. ($_ + 1) * $n - 1]] } 0 .. $n - 1]);
}

# M1.dat and M2.dat, of one side length, and a zeroed result for them.
sub read_two_operands {
    my ($n, $a) = read_matrix('M1.dat');
    my ($m, $b) = read_matrix('M2.dat');
    fail() if $n != $m;
    return ($n, $a, $b, [map { [(0) x $n] } 1 .. $n]);
}

# Runs the kernel once: its result and its wall time in ms.
sub time_kernel {
    my ($kernel) = @_;
    my $start = clock_gettime(CLOCK_MONOTONIC);
    my $result = $kernel->();
    my $elapsed = clock_gettime(CLOCK_MONOTONIC) - $start;
    return ($result, $elapsed * 1e3);
}

# Writes M3.dat (NaN payloads kept: pack converts as C does), then the
# timing line in Perl's own number format (%.15g: 12.345678, 1.5e-05).
sub finish {
    my ($n, $rows, $ms) = @_;
    open(my $file, '>:raw', 'M3.dat') or fail();
    print {$file} pack('l<', $n), map { pack('f<*', @$_) } @$rows or fail();
    close($file) or fail();    # flushes, so a full device fails here
    print STDOUT "{\"execution_time_ms\": $ms}\n";
    STDOUT->flush or fail();
}

# Runs the program; any failure ends it with exit status 1 at once, so that
# nothing buffered is flushed again on the way out.
sub run {
    my ($body) = @_;
    return if eval { $body->(); 1 };
    STDERR->flush;
    POSIX::_exit(1);
}

1;
