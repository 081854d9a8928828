%% IEEE single-precision arithmetic on Erlang floats. Erlang's float is a
%% double that is never infinite nor NaN, so a single is kept as a float when
%% it is finite, and otherwise as its 32-bit pattern, an integer. A double
%% sum, difference, quotient or product of two finite singles, rounded once
%% to single, is the single operation's result: <<X:32/float>> rounds as the
%% hardware does (to infinity on overflow), and reading it back as a float
%% fails exactly for an infinity. The operations that meet an infinity or a
%% NaN, or divide by zero, follow the x86 rules: the first NaN operand
%% quieted, the default NaN for an invalid operation.
-module(single).
-export([nearest/1, from_bits/1, to_binary/1, add/2, subtract/2, multiply/2, divide/2,
         magnitude/1, greater/2, at_most/2, is_zero/1]).
-compile({inline, [nearest/1]}).

-define(DEFAULT_NAN, 16#FFC00000).
-define(QUIET_BIT, 16#00400000).
-define(POSITIVE_INFINITY, 16#7F800000).
-define(SIGN_BIT, 16#80000000).
%% Beyond every finite single: stands for an infinity in comparisons.
-define(BEYOND_SINGLES, 1.0e300).

%% X, a finite double, rounded to single.
nearest(X) ->
    case <<X:32/float>> of
        <<Y:32/float>> -> Y;
        <<Bits:32>> -> Bits
    end.

%% The single of a little-endian 32-bit pattern.
from_bits(<<Y:32/float-little>>) -> Y;
from_bits(<<Bits:32/little>>) -> Bits.

to_binary(X) when is_float(X) -> <<X:32/float-little>>;
to_binary(Bits) -> <<Bits:32/little>>.

add(A, B) when is_float(A), is_float(B) -> nearest(A + B);
add(A, B) -> special(add, A, B).

subtract(A, B) when is_float(A), is_float(B) -> nearest(A - B);
subtract(A, B) -> special(subtract, A, B).

multiply(A, B) when is_float(A), is_float(B) -> nearest(A * B);
multiply(A, B) -> special(multiply, A, B).

divide(A, B) when is_float(A), is_float(B), B /= 0.0 -> nearest(A / B);
divide(A, B) -> special(divide, A, B).

magnitude(X) when is_float(X) -> abs(X);
magnitude(Bits) -> Bits band (bnot ?SIGN_BIT).

%% A > B, false where either is a NaN.
greater(A, B) ->
    not (is_nan(A) orelse is_nan(B)) andalso ordered(A) > ordered(B).

%% A =< B, false where either is a NaN.
at_most(A, B) ->
    not (is_nan(A) orelse is_nan(B)) andalso ordered(A) =< ordered(B).

%% +0 or -0; a NaN is not zero.
is_zero(X) -> is_float(X) andalso X == 0.0.

is_nan(X) when is_float(X) -> false;
is_nan(Bits) -> Bits band 16#007FFFFF =/= 0.

ordered(X) when is_float(X) -> X;
ordered(Bits) when Bits band ?SIGN_BIT =:= 0 -> ?BEYOND_SINGLES;
ordered(_) -> -?BEYOND_SINGLES.

%% Sign (0 or 1) and kind (zero, finite, infinity) of a single not a NaN.
class(X) when is_float(X) ->
    <<Sign:1, _:31>> = <<X:32/float>>,
    {Sign, case X == 0.0 of true -> zero; false -> finite end};
class(Bits) -> {Bits bsr 31, infinity}.

infinity(Sign) -> ?POSITIVE_INFINITY bor (Sign bsl 31).

zero(0) -> 0.0;
zero(1) -> <<Z:32/float>> = <<?SIGN_BIT:32>>, Z.

special(Operation, A, B) ->
    case {is_nan(A), is_nan(B)} of
        {true, _} -> A bor ?QUIET_BIT;
        {false, true} -> B bor ?QUIET_BIT;
        _ -> special_numbers(Operation, class(A), class(B))
    end.

special_numbers(add, {Sign, infinity}, {Other, infinity}) when Sign =/= Other -> ?DEFAULT_NAN;
special_numbers(add, {Sign, infinity}, _) -> infinity(Sign);
special_numbers(add, _, {Sign, infinity}) -> infinity(Sign);
special_numbers(subtract, A, {Sign, Kind}) -> special_numbers(add, A, {1 - Sign, Kind});
special_numbers(multiply, {_, infinity}, {_, zero}) -> ?DEFAULT_NAN;
special_numbers(multiply, {_, zero}, {_, infinity}) -> ?DEFAULT_NAN;
special_numbers(multiply, {Sign, _}, {Other, _}) -> infinity(Sign bxor Other);
special_numbers(divide, {_, Kind}, {_, Kind}) when Kind =/= finite -> ?DEFAULT_NAN;
special_numbers(divide, {Sign, infinity}, {Other, _}) -> infinity(Sign bxor Other);
special_numbers(divide, {Sign, _}, {Other, infinity}) -> zero(Sign bxor Other);
special_numbers(divide, {Sign, _}, {Other, zero}) -> infinity(Sign bxor Other).
